/*
 * Reads the remotes through KPAD and answers the virtual controller's questions about devices and
 * their objects. Init sets up one sample buffer per channel, and Update refills the buffers and
 * records whether each remote answers. The query methods map a device number to a channel and read
 * that channel's first sample, so their answers change with Update. Remote, pointer and Nunchuk
 * numbers lie in separate ranges but share the same channels and samples. Before Init the queries
 * report nothing down, a value of zero or failure.
 */
#include "VC_HardwareControllerWii.h"

#include "VC_VirtualController.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Button bits of the remote objects 0 to 12 (0 and 1 are no button).
const u32 BUTTON_BITS[13] = {0,
                             0,
                             KPAD_BUTTON_LEFT,
                             KPAD_BUTTON_RIGHT,
                             KPAD_BUTTON_UP,
                             KPAD_BUTTON_DOWN,
                             KPAD_BUTTON_A,
                             KPAD_BUTTON_B,
                             KPAD_BUTTON_HOME,
                             KPAD_BUTTON_MINUS,
                             KPAD_BUTTON_PLUS,
                             KPAD_BUTTON_1,
                             KPAD_BUTTON_2};

// The order in which a capture looks for a held button: A, B, the cross, 1, 2, HOME, plus, minus.
const unsigned long CAPTURE_ORDER[] = {6, 7, 2, 3, 4, 5, 11, 12, 8, 10, 9};

// The accelerometer reads up to about 3.4 g: motion values are fractions of that.
constexpr float ACC_FULL_SCALE = 3.4f;
constexpr float POINTER_LIMIT = 1.5f;
constexpr float POINTER_SCALE = 0.9f;
constexpr float POINTER_Y_OFFSET = 0.1f; // the sensor bar sits above the screen centre
constexpr float TWO_PI = 6.28318530717958647692f;

// The angle of the horizon vector against the x axis in turns; 0 for a degenerate vector.
float Roll(const KPADVec2& horizon)
{
    const float length = std::sqrt(horizon.x * horizon.x + horizon.y * horizon.y);
    // Written as a negated comparison so that a NaN length is caught along with zero.
    if (!(length > 0.0f) || !std::isfinite(length))
        return 0.0f;
    // Rounding can push the quotient slightly past 1, where acos would return NaN.
    const float dot = std::max(-1.0f, std::min(1.0f, horizon.x / length));
    float angle = std::acos(dot);
    // acos gives only 0 to pi, so the sign of y picks the half: (0, 1) becomes -0.25 turns, (0,
    // -1) becomes 0.25 and (-1, 0) becomes 0.5.
    if (horizon.y > 0.0f)
        angle = -angle;
    return angle / TWO_PI;
}

float Clamp(float v, float limit)
{
    return std::max(-limit, std::min(limit, v));
}
} // namespace

HardwareControllerWii::HardwareControllerWii()
{
    std::memset(m_pWiimote1Stats, 0, sizeof m_pWiimote1Stats);
    std::memset(m_pWiimote2Stats, 0, sizeof m_pWiimote2Stats);
    std::memset(m_pWiimote3Stats, 0, sizeof m_pWiimote3Stats);
    std::memset(m_pWiimote4Stats, 0, sizeof m_pWiimote4Stats);
}

// Gives the four separately named buffers an index. The channel is not checked here and must be 0
// to 3.
KPADStatus* HardwareControllerWii::Samples(int channel)
{
    KPADStatus* buffers[NUM_CHANNELS] = {m_pWiimote1Stats, m_pWiimote2Stats, m_pWiimote3Stats,
                                         m_pWiimote4Stats};
    return buffers[channel];
}

void HardwareControllerWii::Init()
{
    KPADInit();
    for (int c = 0; c < NUM_CHANNELS; ++c)
    {
        // Points at the first sample of the buffer, the one the query methods read. The buffer
        // stays in place, so the pointer remains right after each Update.
        m_ppWiimoteData[c] = Samples(c);
        std::memset(Samples(c), 0, sizeof(KPADStatus) * NUM_SAMPLES);
        // Zero is not WPAD_ERR_NO_CONTROLLER, so each channel counts as reachable until Update has
        // probed it.
        m_wiiMoteProbe[c] = 0;
    }
    m_lastResult = MODE_RESULT_OK;
    m_isInitialized = TRUE;
}

// Probes and reads the channels one after another. A channel with no new sample and no controller
// makes the result DEVICE_ID_UNREACHABLE, even when the other channels delivered data; one that
// delivered a sample does not affect the result.
MODE_RESULT HardwareControllerWii::Update()
{
    if (!m_isInitialized)
        return MODE_RESULT_OK;
    m_lastResult = MODE_RESULT_OK;
    for (int c = 0; c < NUM_CHANNELS; ++c)
    {
        KPADStatus kept[NUM_SAMPLES];
        // Saved before the read, so that the old samples can be put back whatever the read does to
        // the buffer.
        std::memcpy(kept, Samples(c), sizeof kept);
        const s32 probe = WPADProbe(c, &m_wiiMoteType[c]);
        // Busy says nothing about whether a remote is there, so the last known status stays.
        if (probe != WPAD_ERR_BUSY)
            m_wiiMoteProbe[c] = probe;
        if (KPADRead(c, Samples(c), NUM_SAMPLES) == 0)
        {
            // no new sample: the channel keeps its last data
            std::memcpy(Samples(c), kept, sizeof kept);
            if (!GetWiimoteReachable(c))
                m_lastResult = MODE_RESULT_DEVICE_ID_UNREACHABLE;
        }
    }
    return m_lastResult;
}

// Both bounds are exclusive: min + 1 is channel 0 and min + 4 is channel 3; numbers outside give
// -1. Callers index the channel arrays with the result unchecked, so a range must not hold more
// numbers than there are channels.
int HardwareControllerWii::Channel(unsigned long deviceID, unsigned long min, unsigned long max)
{
    return deviceID > min && deviceID < max ? int(deviceID - min - 1) : -1;
}

// Any probe status other than WPAD_ERR_NO_CONTROLLER counts as reachable. The range test comes
// before the array access.
bool HardwareControllerWii::GetWiimoteReachable(long channel) const
{
    return m_isInitialized && channel >= 0 && channel < NUM_CHANNELS &&
           m_wiiMoteProbe[channel] != WPAD_ERR_NO_CONTROLLER;
}

// A remote and its pointer share one probe status. Nunchuk numbers fall in neither range and give
// false.
bool HardwareControllerWii::GetDeviceIDReachable(unsigned long deviceID)
{
    int c = Channel(deviceID, DEVICE_WIIMOTE_MIN, DEVICE_WIIMOTE_MAX);
    if (c < 0)
        c = Channel(deviceID, DEVICE_WIIPOINTER_MIN, DEVICE_WIIPOINTER_MAX);
    return c >= 0 && GetWiimoteReachable(c);
}

// Tells which object numbers a device type offers, whether or not the device is connected. Remote
// values 28 to 30 and 33 can be read through GetDeviceObjectValue but are not accepted here.
bool HardwareControllerWii::CheckObjectIDWithinCaps(unsigned long deviceID, unsigned long objectID)
{
    if (!m_isInitialized)
        return false;
    if (Channel(deviceID, DEVICE_WIIMOTE_MIN, DEVICE_WIIMOTE_MAX) >= 0)
        return (objectID >= 1 && objectID <= 12) || (objectID >= 15 && objectID <= 25);
    if (Channel(deviceID, DEVICE_WIIPOINTER_MIN, DEVICE_WIIPOINTER_MAX) >= 0)
        return objectID >= 1 && objectID <= 4;
    return false;
}

// Counts a button that is held or newly pressed in the sample. Objects 0 and 1 have no bit and so
// are never down; numbers past the table give false. The channel must be valid.
bool HardwareControllerWii::ButtonDown(int channel, unsigned long objectID) const
{
    if (objectID >= sizeof BUTTON_BITS / sizeof BUTTON_BITS[0])
        return false;
    const KPADStatus& s = *m_ppWiimoteData[channel];
    return ((s.hold | s.trig) & BUTTON_BITS[objectID]) != 0;
}

bool HardwareControllerWii::GetDeviceObjectDown(unsigned long deviceID, unsigned long objectID)
{
    int c = Channel(deviceID, DEVICE_WIIMOTE_MIN, DEVICE_WIIMOTE_MAX);
    // A remote that stops answering keeps its last samples: the pause on a lost remote and the
    // HOME-button menu read them, so only initialisation gates the answers.
    if (c >= 0)
        return m_isInitialized && ButtonDown(c, objectID);
    c = Channel(deviceID, DEVICE_WIIPOINTER_MIN, DEVICE_WIIPOINTER_MAX);
    // Object 4 is the pointer's only button-like object: it is down while the pointing data is not
    // valid, so zero and negative flags both count.
    if (c >= 0)
        return m_isInitialized && objectID == 4 && m_ppWiimoteData[c]->dpd_valid_fg < 1;
    return false; // the Nunchuk has values only
}

// Returns the object's state as the controller's fixed-point number; yes-or-no objects give VC_ONE
// or 0. Unlike CheckObjectIDWithinCaps it does not refuse unknown objects but returns 0 for them.
int32_t HardwareControllerWii::GetDeviceObjectValue(unsigned long deviceID, unsigned long objectID)
{
    int c = Channel(deviceID, DEVICE_WIIMOTE_MIN, DEVICE_WIIMOTE_MAX);
    if (c >= 0)
    {
        if (!m_isInitialized)
            return 0;
        const KPADStatus& s = *m_ppWiimoteData[c];
        // Scales the acceleration so that full scale is 1. Each axis then has three objects, one
        // signed and two one-sided: an x of -1.7 g gives -0.5 for object 15, 0 for 16 and 0.5 for
        // 17.
        const float x = s.acc.x / ACC_FULL_SCALE;
        const float y = s.acc.y / ACC_FULL_SCALE;
        const float z = s.acc.z / ACC_FULL_SCALE;
        const bool pointed = s.dpd_valid_fg != 0;
        switch (objectID)
        {
        case 15:
            return VCFixedFromFloat(x);
        case 16:
            return VCFixedFromFloat(std::max(x, 0.0f));
        case 17:
            return VCFixedFromFloat(std::max(-x, 0.0f));
        case 18:
            return VCFixedFromFloat(y);
        // For y and z the negative side comes first, the other way round than for x.
        case 19:
            return VCFixedFromFloat(std::max(-y, 0.0f));
        case 20:
            return VCFixedFromFloat(std::max(y, 0.0f));
        case 21:
            return VCFixedFromFloat(z);
        case 22:
            return VCFixedFromFloat(std::max(-z, 0.0f));
        case 23:
            return VCFixedFromFloat(std::max(z, 0.0f));
        // The two summary values are passed on as KPAD gives them, without the full-scale
        // division.
        case 24:
            return VCFixedFromFloat(s.acc_speed);
        case 25:
            return VCFixedFromFloat(s.acc_value);
        // The distance values count only with pointing data; without it they read 0 instead of a
        // leftover measurement.
        case 28:
            return pointed ? VCFixedFromFloat(s.dist) : 0;
        case 29:
            return pointed ? VCFixedFromFloat(s.dist_vec) : 0;
        case 30:
            return pointed ? VCFixedFromFloat(s.dist_speed) : 0;
        case 33:
            return pointed ? VC_ONE : 0;
        // The remaining numbers are tried as buttons; those without a button bit give 0.
        default:
            return ButtonDown(c, objectID) ? VC_ONE : 0;
        }
    }
    c = Channel(deviceID, DEVICE_WIIPOINTER_MIN, DEVICE_WIIPOINTER_MAX);
    if (c >= 0)
    {
        if (!m_isInitialized)
            return 0;
        // Not const, because the position objects write the clamped position back into the sample.
        // Whoever reads it through GetKPADStatus afterwards sees the clamped value.
        KPADStatus& s = *m_ppWiimoteData[c];
        switch (objectID)
        {
        case 1:
            s.pos.x = Clamp(s.pos.x, POINTER_LIMIT);
            return VCFixedFromFloat(s.pos.x * POINTER_SCALE);
        case 2:
            s.pos.y = Clamp(s.pos.y, POINTER_LIMIT);
            // The offset is added before the sign is turned and the scale applied: a y of 0 gives
            // -0.09, and the limits 1.5 and -1.5 give -1.44 and 1.26.
            return VCFixedFromFloat(-POINTER_SCALE * (s.pos.y + POINTER_Y_OFFSET));
        case 3:
            return VCFixedFromFloat(Roll(s.horizon));
        case 4:
            return s.dpd_valid_fg < 1 ? VC_ONE : 0;
        default:
            return 0;
        }
    }
    c = Channel(deviceID, DEVICE_NUNCHUCK_MIN, DEVICE_NUNCHUCK_MAX);
    if (c >= 0 && m_isInitialized)
    {
        // delivered like its remote's, though the Nunchuk never counts as reachable
        const KPADStatus& s = *m_ppWiimoteData[c];
        const KPADNunchukStatus& n = s.ex_status.fs;
        switch (objectID)
        {
        case 0:
            return VCFixedFromFloat(n.stick.x);
        case 1:
            return VCFixedFromFloat(n.stick.y);
        case 2:
            // Z and C come from the remote's own button word, while the stick and the acceleration
            // come from the extension data.
            return (s.hold & KPAD_BUTTON_Z) ? VC_ONE : 0;
        case 3:
            return (s.hold & KPAD_BUTTON_C) ? VC_ONE : 0;
        case 4:
            return VCFixedFromFloat(n.acc.x);
        case 5:
            return VCFixedFromFloat(n.acc.y);
        case 6:
            return VCFixedFromFloat(n.acc.z);
        case 7:
            return VCFixedFromFloat(n.acc_speed);
        case 8:
            return VCFixedFromFloat(n.acc_value);
        default:
            return 0;
        }
    }
    return 0;
}

// Runs the test on the slots of the buttons, axes, DSPs and BRPs in turn and stops at the first
// that fails. Without a controller there is no slot to fail, so the answer is true; before Init it
// is false. Each GetSlot result is dereferenced, so none may be null.
template <class Test> bool HardwareControllerWii::WalkSlots(const VirtualController* vc, Test test)
{
    if (!m_isInitialized)
        return false;
    if (!vc)
        return true;
    for (long i = 0; i < vc->GetNumButtons(); ++i)
        for (long s = 0; s < vc->GetButtonByIndex(i)->GetNumSlots(); ++s)
            if (!test(*vc->GetButtonByIndex(i)->GetSlot(s)))
                return false;
    for (long i = 0; i < vc->GetNumAxes(); ++i)
        for (long s = 0; s < vc->GetAxisByIndex(i)->GetNumSlots(); ++s)
            if (!test(*vc->GetAxisByIndex(i)->GetSlot(s)))
                return false;
    for (long i = 0; i < vc->GetNumDSPs(); ++i)
        for (long s = 0; s < vc->GetDspByIndex(i)->GetNumSlots(); ++s)
            if (!test(*vc->GetDspByIndex(i)->GetSlot(s)))
                return false;
    for (long i = 0; i < vc->GetNumBRPs(); ++i)
        for (long s = 0; s < vc->GetBrpByIndex(i)->GetNumSlots(); ++s)
            if (!test(*vc->GetBrpByIndex(i)->GetSlot(s)))
                return false;
    return true;
}

// Each slot must name a reachable remote or pointer and an object within its caps. One slot bound
// to a Nunchuk makes the whole answer false, since GetDeviceIDReachable does not know those
// numbers.
bool HardwareControllerWii::GetAllObjectIDsReachable(const VirtualController* controller)
{
    return WalkSlots(
        controller, [this](const Slot& s)
        { return GetDeviceIDReachable(s.deviceID) && CheckObjectIDWithinCaps(s.deviceID, s.objectID); });
}

bool HardwareControllerWii::GetAllDeviceIDsReachable(const VirtualController* controller)
{
    return WalkSlots(controller, [this](const Slot& s) { return GetDeviceIDReachable(s.deviceID); });
}

// Fills the slot from a button being pressed, for assigning controls. The lowest channel with any
// button bit wins, and within it the first match in CAPTURE_ORDER: with A and B both held, object
// 6 is taken. With no bit set on any channel the slot is left untouched.
bool HardwareControllerWii::GetNextInputParameters(Slot* slot, bool)
{
    if (!m_isInitialized || !slot)
        return false;
    for (int c = 0; c < NUM_CHANNELS; ++c)
    {
        const KPADStatus& s = *m_ppWiimoteData[c];
        const u32 bits = s.hold | s.trig;
        if (!bits)
            continue;
        for (unsigned long object : CAPTURE_ORDER)
            if (bits & BUTTON_BITS[object])
            {
                slot->objectID = uint32_t(object);
                break;
            }
        // Channel 0 becomes device 1, so the remote range has to begin there for the number to
        // lead back to the same channel.
        slot->deviceID = uint32_t(c + 1);
        return true;
    }
    return false;
}

bool HardwareControllerWii::GetDeviceFriendlyName(unsigned long deviceID, char* buffer, long length)
{
    if (!m_isInitialized || !buffer)
        return false;
    const char* name = nullptr;
    if (Channel(deviceID, DEVICE_WIIMOTE_MIN, DEVICE_WIIMOTE_MAX) >= 0)
        name = "Wiimote";
    else if (Channel(deviceID, DEVICE_NUNCHUCK_MIN, DEVICE_NUNCHUCK_MAX) >= 0)
        name = "Nunchuck";
    if (!name)
        return false;
    // Cuts the name to the given length, and a negative length copies nothing: 4 gives "Wiim". No
    // zero byte is written after the name, so the caller's buffer has to supply it.
    const size_t count = std::min(std::strlen(name), size_t(std::max(length, 0L)));
    std::memcpy(buffer, name, count);
    return true;
}

bool HardwareControllerWii::GetDeviceObjectName(unsigned long, unsigned long, char*, long)
{
    return false; // the remote's objects have no names
}

// The type comes from the probe in Update; a channel out of range gives 0.
u32 HardwareControllerWii::GetWiimoteType(long channel) const
{
    return channel >= 0 && channel < NUM_CHANNELS ? m_wiiMoteType[channel] : 0;
}

// A channel out of range looks like one without a controller.
s32 HardwareControllerWii::GetWiimoteProbeStatus(long channel) const
{
    return channel >= 0 && channel < NUM_CHANNELS ? m_wiiMoteProbe[channel] : WPAD_ERR_NO_CONTROLLER;
}

// Hands out the live buffer, not a copy: the next Update changes what the pointer shows. A channel
// out of range gives null.
const KPADStatus* HardwareControllerWii::GetKPADStatus(long channel) const
{
    return channel >= 0 && channel < NUM_CHANNELS ? m_ppWiimoteData[channel] : nullptr;
}
