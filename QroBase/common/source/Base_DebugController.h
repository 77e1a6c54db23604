// The developer's pad recorder (debug configuration): a second virtual controller fed by the
// game's hardware controller that, while its record button is held, gathers statistics of its
// axes.
#pragma once

#ifdef QRO_DEBUG

#include "Sys_WeakPtr.h"
#include "VC_Axis.h"
#include "VC_Button.h"
#include "VC_VirtualController.h"

#include <cstdint>

class HardwareController;

namespace Base
{
class VCManager;

class DebugController
{
public:
    static constexpr unsigned int NUM_BUTTONS = 13;
    static constexpr unsigned int NUM_AXES = 15;
    static constexpr unsigned int NUM_VALUES = 128;

    DebugController();
    ~DebugController();

    DebugController(const DebugController&) = delete;
    DebugController& operator=(const DebugController&) = delete;

    // Loads "DebugController.vcc" of the group "Input" into the recorder's controller, feeds it
    // from the hardware controller and binds buttons 1..13 and axes 1..15. Completes (and sets
    // the flag, last) even when the file cannot be loaded.
    void InitController(HardwareController* hardwareController, const unsigned long recordButton);
    int Initialized() const { return m_initialized; }

    // Advances the controller by the frame time in seconds and records while the record
    // button is held.
    void Update(const float timeStep);
    void ResetRecord();

    // The frame time in the recorder's unit of 2^-30 s, saturated at the 32-bit range.
    static int32_t ToControllerTime(float timeStep);

    // Recorded statistics, per axis (0..14).
    float GetSum(unsigned int axis) const { return m_acceleratorSum[axis]; }
    float GetMin(unsigned int axis) const { return m_acceleratorMin[axis]; }
    float GetMax(unsigned int axis) const { return m_acceleratorMax[axis]; }
    float GetAverage(unsigned int axis) const { return m_acceleratorAverage[axis]; }
    float GetValue(unsigned int axis, unsigned int sample) const { return m_acceleratorValues[axis][sample]; }
    unsigned long GetCurrentRecord() const { return m_currentRecord; }
    VirtualController& GetController() { return m_controller; }

private:
    WeakPtr<Button> m_pButtons[NUM_BUTTONS];
    WeakPtr<Axis> m_pAxis[NUM_AXES];
    float m_acceleratorSum[NUM_AXES];
    float m_acceleratorValues[NUM_AXES][NUM_VALUES];
    float m_acceleratorMin[NUM_AXES];
    float m_acceleratorMax[NUM_AXES];
    float m_acceleratorAverage[NUM_AXES];
    unsigned long m_recordButton;
    unsigned long m_currentRecord;
    volatile int m_initialized;
    VirtualController m_controller;
    VCManager* m_pVcManager;
};
} // namespace Base

#endif
