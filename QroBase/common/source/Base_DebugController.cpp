/*
 * Records pad axis statistics over a virtual controller of its own. InitController loads the
 * controller's objects, feeds it from the hardware controller and looks up the buttons and axes.
 * Each Update then advances the controller before reading the record button, because the samples
 * come from the state that step produces. The record arrays are cleared on construction, at the
 * end of initialisation and when a new recording starts, so the last recording stays readable
 * until then.
 */
#include "Base_DebugController.h"

#ifdef QRO_DEBUG

#include "Base_VCManager.h"
#include "Sys_Debug.h"

#include <OgreException.h>

#include <atomic>
#include <cmath>
#include <limits>

namespace Base
{
namespace
{
constexpr float FIXED_ONE = 1073741824.0f; // 2^30: one second, and a full deflection
} // namespace

DebugController::DebugController()
    : m_recordButton(0), m_currentRecord(0), m_initialized(0), m_pVcManager(nullptr)
{
    ResetRecord();
}

DebugController::~DebugController()
{
    delete m_pVcManager;
    m_pVcManager = nullptr;
}

void DebugController::InitController(HardwareController* hardwareController, const unsigned long recordButton)
{
    SYS_ASSERT(recordButton < NUM_BUTTONS, "Record button %lu out of range", recordButton);
    // An index outside 0..12 falls back to 0, so 13 selects the button with ID 1.
    m_recordButton = recordButton < NUM_BUTTONS ? recordButton : 0;
    // Created once and reused if initialisation runs again; the destructor deletes it.
    if (!m_pVcManager)
        m_pVcManager = new VCManager("Input");

    m_controller.Init();
    m_pVcManager->Init();
    m_pVcManager->SetNewVirtualController(&m_controller);
    try
    {
        m_pVcManager->LoadConfiguration("DebugController.vcc");
    }
    catch (const Ogre::Exception& e)
    {
        // A missing file leaves a controller without objects; the recorder then records nothing.
        SYS_TRACE(0xFFFFFFFFul, "DebugController: %s\n", e.getDescription().c_str());
    }

    m_controller.ResetAll();
    m_controller.AddHardwareController(hardwareController);
    // Controller IDs start at 1 and the arrays at 0, so m_pButtons[12] holds ID 13. The lookup has
    // to follow the loading of the configuration.
    for (unsigned int i = 0; i < NUM_BUTTONS; ++i)
        m_pButtons[i] = m_controller.GetButtonByID(long(i + 1));
    for (unsigned int i = 0; i < NUM_AXES; ++i)
        m_pAxis[i] = m_controller.GetAxisByID(long(i + 1));

    ResetRecord();
    m_controller.Activate();
    // Written last: the frame step polls it from the main thread.
    std::atomic_thread_fence(std::memory_order_release);
    m_initialized = 1;
}

// Works in double and tests the limits before the cast, since casting NaN or an out-of-range value
// to int32_t is undefined. 0.5 s gives 536870912; 2 s would be 2^31, one too many, and gives
// 2147483647.
int32_t DebugController::ToControllerTime(float timeStep)
{
    const double t = double(timeStep) * double(FIXED_ONE);
    if (std::isnan(t))
        return 0;
    if (t >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (t <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(t);
}

void DebugController::Update(const float timeStep)
{
    m_controller.Update(ToControllerTime(timeStep));

    Button* button = m_pButtons[m_recordButton];
    if (!button)
        return;
    if (button->GetTyped())
        ResetRecord();
    if (button->GetPressed())
    {
        for (unsigned int i = 0; i < NUM_AXES; ++i)
        {
            const Axis* axis = m_pAxis[i];
            const float v = axis ? float(axis->GetDeflection()) / FIXED_ONE : 0.0f;
            m_acceleratorSum[i] += v;
            if (v < m_acceleratorMin[i])
                m_acceleratorMin[i] = v;
            if (v > m_acceleratorMax[i])
                m_acceleratorMax[i] = v;
            // Only the first 128 samples are stored, but the other statistics go on: after 200
            // frames the average still covers all 200.
            if (m_currentRecord < NUM_VALUES)
                m_acceleratorValues[i][m_currentRecord] = v;
            // Holds a running sum while the button is down; the release step divides it by the
            // sample count.
            m_acceleratorAverage[i] += v;
        }
        ++m_currentRecord;
    }
    // A press too short to take a sample leaves the averages at 0 rather than 0/0.
    if (button->GetReleased() && m_currentRecord > 0)
    {
        for (unsigned int i = 0; i < NUM_AXES; ++i)
            m_acceleratorAverage[i] /= float(m_currentRecord);
    }
}

void DebugController::ResetRecord()
{
    m_currentRecord = 0;
    for (unsigned int i = 0; i < NUM_AXES; ++i)
    {
        m_acceleratorSum[i] = 0.0f;
        for (unsigned int j = 0; j < NUM_VALUES; ++j)
            m_acceleratorValues[i][j] = 0.0f;
        // Starts far above a full deflection of 1, so the first sample replaces it.
        m_acceleratorMin[i] = 99999.9f;
        m_acceleratorMax[i] = 0.0f;
        m_acceleratorAverage[i] = 0.0f;
    }
}
} // namespace Base

#endif
