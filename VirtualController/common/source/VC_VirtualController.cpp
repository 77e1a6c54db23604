/*
 * Turns a big-endian configuration image into linked buttons, axes, drivers and repeaters and
 * evaluates them against the attached hardware controllers. SetConfigurationData reads the image
 * into a fresh Configuration, links it and swaps it in only when nothing failed; the first-record
 * pointers then lead into its vectors. Activate chooses normal or unsafe mode from what the
 * hardware can reach, and each Update runs one step in the current mode. Nothing here refreshes
 * the devices, so their own Update has to come first in a frame. Capture mode waits for one input,
 * compares it with the configured slots and falls back to idle.
 */
#include "VC_VirtualController.h"

#include "VC_HardwareController.h"

#include <cstdio>
#include <vector>

// Sizes of the records and slots in the image; every field is 32-bit big-endian.
namespace
{
// These must equal the bytes the read loops consume per record, since the loops are entered on the
// strength of a size check made with them. A button is five fields and 12 link bytes: 20 + 12 =
// 32.
constexpr int64_t BUTTON_BYTES = 32;
constexpr int64_t AXIS_BYTES = 44;
constexpr int64_t DSP_BYTES = 40;
constexpr int64_t BRP_BYTES = 32;
constexpr int64_t RECOGNIZER_BYTES = 48;
constexpr int64_t SLOT_BYTES = 8;
constexpr int64_t DSP_SLOT_BYTES = 12;

// Reads the image field by field; every read is checked against the bytes left, and the first
// failure names the field and its byte offset.
class ImageReader
{
public:
    ImageReader(const uint8_t* data, int64_t size) : m_data(data), m_size(size) {}

    int64_t Offset() const { return m_pos; }
    bool Failed() const { return !m_error.empty(); }
    const std::string& Error() const { return m_error; }

    // Whether count items of itemBytes each fit in what is left.
    bool Fits(int64_t count, int64_t itemBytes, const char* what)
    {
        // Once a read has failed, later ones fail too without moving the position. Callers can
        // therefore read a run of fields and test Failed once at the end.
        if (Failed())
            return false;
        // Dividing what is left avoids multiplying an unchecked count. Three records of 32 bytes
        // with 80 bytes left give 80 / 32 = 2, and 3 > 2 is refused. An item size of 0, as with
        // empty names, skips the division.
        if (count < 0 || (itemBytes > 0 && count > (m_size - m_pos) / itemBytes))
            return Fail(what, std::to_string(count) + " x " + std::to_string(itemBytes) + " bytes, " +
                                  std::to_string(m_size - m_pos) + " left");
        return true;
    }

    uint32_t U32(const char* field)
    {
        // The 0 returned on failure is only a filler; it must not be trusted until Failed has been
        // checked.
        if (!Fits(1, 4, field))
            return 0;
        const uint8_t* p = m_data + m_pos;
        m_pos += 4;
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
    }
    int32_t S32(const char* field) { return static_cast<int32_t>(U32(field)); }

    // Returns a pointer into the image itself, without a copy or a terminator. Called for its side
    // effect alone, it skips bytes that are not needed.
    const char* Bytes(int64_t count, const char* field)
    {
        if (!Fits(count, 1, field))
            return nullptr;
        const char* p = reinterpret_cast<const char*>(m_data + m_pos);
        m_pos += count;
        return p;
    }

    bool Fail(const char* field, const std::string& why)
    {
        // Only the first failure is recorded, because those after it are mere consequences. The
        // result is false in either case, so callers can return it directly.
        if (!Failed())
            m_error = std::string(field) + " at byte " + std::to_string(m_pos) + ": " + why;
        return false;
    }

private:
    const uint8_t* m_data;
    int64_t m_size;
    int64_t m_pos = 0;
    std::string m_error;
};
} // namespace

// Holds the records and everything they point to. Records refer to each other, to names and to
// slots by raw pointer, so no vector may grow or be reassigned after linking; moving the owning
// pointer leaves the elements where they are.
struct VirtualController::Configuration
{
    int32_t counts[4] = {}; // buttons, axes, drivers, repeaters as the header gives them
    std::vector<Button> buttons;
    std::vector<Axis> axes;
    std::vector<Dsp> dsps;
    std::vector<Brp> brps;
    std::vector<Slot> buttonSlots, axisSlots, brpSlots;
    std::vector<DspSlot> dspSlots;
    std::vector<char> buttonNames, axisNames, dspNames, brpNames;
    std::unique_ptr<Recognizer2D> recognizer;
};

namespace
{
// The K names of a section, N bytes each, kept zero-terminated (a name may fill all N bytes).
bool ReadNames(ImageReader& in, int64_t count, int64_t nameSize, std::vector<char>& names, const char* what)
{
    if (count <= 0)
        return true;
    // Checking the whole block first bounds the allocation by the image size and guarantees that
    // the Bytes calls in the loop do not return null.
    if (!in.Fits(count, nameSize, what))
        return false;
    // Each name gets one byte more than in the image, already zero. With 16-byte names the stride
    // is 17, so name 2 starts at 34; LinkSection relies on the same stride.
    names.assign(size_t(count * (nameSize + 1)), '\0');
    for (int64_t i = 0; i < count; ++i)
    {
        const char* src = in.Bytes(nameSize, what);
        std::copy(src, src + nameSize, names.begin() + i * (nameSize + 1));
    }
    return true;
}

// The slot total of a section; negative slot counts are refused.
template <class Record> bool SumSlots(ImageReader& in, const std::vector<Record>& records, int64_t* total)
{
    *total = 0;
    // Summed in 64 bits, since many large 32-bit counts could overflow a 32-bit total. Whether the
    // total fits the image is tested afterwards, before the slots are allocated.
    for (const Record& r : records)
    {
        if (r.GetNumSlots() < 0)
            return in.Fail("slot count", "record has " + std::to_string(r.GetNumSlots()) + " slots");
        *total += r.GetNumSlots();
    }
    return true;
}

bool ReadSlots(ImageReader& in, int64_t total, std::vector<Slot>& slots, const char* what)
{
    if (!in.Fits(total, SLOT_BYTES, what))
        return false;
    slots.resize(size_t(total));
    for (Slot& s : slots)
    {
        s.deviceID = in.U32("slot deviceID");
        s.objectID = in.U32("slot objectID");
    }
    return true;
}

// Links each record to the next, to its name and to its slots.
template <class Record, class SlotType>
void LinkSection(std::vector<Record>& records, std::vector<char>& names, int64_t nameSize,
                 std::vector<SlotType>& slots)
{
    // Slots of a section lie in one array in record order, so a running sum finds each record's
    // first. Counts 2, 0 and 3 give offsets 0, 2 and 2; the record without slots shares an address
    // but never reads it, as its count is 0.
    size_t slot = 0;
    for (size_t i = 0; i < records.size(); ++i)
    {
        records[i].SetNext(i + 1 < records.size() ? &records[i + 1] : nullptr);
        records[i].SetName(names.data() + i * (nameSize + 1));
        records[i].SetSlots(slots.empty() ? nullptr : slots.data() + slot);
        slot += size_t(records[i].GetNumSlots());
    }
}
} // namespace

VirtualController::VirtualController()
{
    Init();
}

// Defined below Configuration so that its full type is known when it is destroyed. The image bytes
// and hardware controllers are held as plain pointers and are not freed.
VirtualController::~VirtualController() = default;

// Returns to the state of a new object. All pointers into the configuration are cleared along with
// it, and attached hardware controllers are forgotten, so they have to be added again before the
// next run.
void VirtualController::Init()
{
    m_pData = nullptr;
    m_pFirstButton = nullptr;
    m_pFirstAxis = nullptr;
    m_pFirstDSP = nullptr;
    m_pFirstBRP = nullptr;
    m_pRecognizer2D = nullptr;
    m_lastCapturedInput = Slot();
    m_lastCaptureConflictSlot = nullptr;
    m_captureFullAxes = true;
    m_runMode = RUN_MODE_IDLE;
    for (HardwareController*& h : m_ppHardwareControllers)
        h = nullptr;
    m_configurationSize = 0;
    m_configuration.reset();
    m_lastError.clear();
}

// Replaces the configuration as a whole or not at all: on failure the former records stay in use
// and only the error text changes. On success the former records are destroyed, so pointers to
// buttons, axes or slots obtained earlier become invalid. The run mode is left as it was.
bool VirtualController::SetConfigurationData(void* data, int numDataBytes)
{
    auto config = std::make_unique<Configuration>();
    // Null data is treated as an empty image, which makes the first header read fail instead of
    // touching memory.
    ImageReader in(static_cast<const uint8_t*>(data), data ? numDataBytes : 0);
    if (numDataBytes < 0)
        in.Fail("image size", std::to_string(numDataBytes) + " bytes");

    const int32_t numButtons = in.S32("header button count");
    const int32_t numAxes = in.S32("header axis count");
    const int32_t numDsps = in.S32("header driver count");
    const int32_t numBrps = in.S32("header repeater count");
    const int32_t nameSize = in.S32("header name size");
    const int32_t recognizer = in.S32("header recognizer field");
    if (!in.Failed())
    {
        // A size of 18 is refused. A negative multiple of 4, such as -4, passes only when no
        // section has records, because then no name is ever read.
        if (nameSize % 4 != 0)
            in.Fail("header name size", std::to_string(nameSize) + " is not a multiple of 4");
        else if (nameSize < 0 && (numButtons > 0 || numAxes > 0 || numDsps > 0 || numBrps > 0))
            in.Fail("header name size", std::to_string(nameSize) + " is negative");
    }
    // Kept as given, even when negative; such a section is skipped and its list stays empty, while
    // the count getter still returns the header's number.
    config->counts[0] = numButtons;
    config->counts[1] = numAxes;
    config->counts[2] = numDsps;
    config->counts[3] = numBrps;
    int64_t total = 0;

    // The space for all records is checked before the loop, so a huge count in a short image is
    // refused before a single record is built. The same pattern guards the other sections, which
    // must be read in this order because each starts where the last one ended.
    if (numButtons > 0 && in.Fits(numButtons, BUTTON_BYTES, "button records"))
    {
        for (int32_t i = 0; i < numButtons; ++i)
        {
            // Fields go into locals one statement at a time because C++ does not fix the order in
            // which function arguments are evaluated; reads placed inside the constructor call
            // could pick up the fields in the wrong order.
            const int32_t id = in.S32("button m_applicationID");
            const int32_t threshold = in.S32("button m_threshold");
            const int32_t push = in.S32("button m_pushValue");
            const int32_t pushLF = in.S32("button m_pushValueLastFrame");
            const int32_t slots = in.S32("button m_numSlots");
            // Stored links mean nothing in this process; LinkSection sets new ones once all
            // vectors are complete.
            in.Bytes(12, "button links");
            config->buttons.emplace_back(id, threshold, push, pushLF, slots);
        }
        // The chain follows the layout: names come first, then slots, whose total is known only
        // from the records already read.
        if (ReadNames(in, numButtons, nameSize, config->buttonNames, "button names") &&
            SumSlots(in, config->buttons, &total))
            ReadSlots(in, total, config->buttonSlots, "button slots");
    }
    if (numAxes > 0 && in.Fits(numAxes, AXIS_BYTES, "axis records"))
    {
        for (int32_t i = 0; i < numAxes; ++i)
        {
            const int32_t id = in.S32("axis m_id");
            const int32_t deadZone = in.S32("axis m_deadZone");
            const int32_t min = in.S32("axis m_min");
            const int32_t max = in.S32("axis m_max");
            const int32_t deflection = in.S32("axis m_deflection");
            const int32_t attenuation = in.S32("axis m_attenuation");
            const uint32_t flags = in.U32("axis m_flags");
            const int32_t slots = in.S32("axis m_numSlots");
            in.Bytes(12, "axis links");
            config->axes.emplace_back(id, deadZone, min, max, deflection, attenuation, flags, slots);
        }
        if (ReadNames(in, numAxes, nameSize, config->axisNames, "axis names") &&
            SumSlots(in, config->axes, &total))
            ReadSlots(in, total, config->axisSlots, "axis slots");
    }
    if (numDsps > 0 && in.Fits(numDsps, DSP_BYTES, "driver records"))
    {
        for (int32_t i = 0; i < numDsps; ++i)
        {
            // The stored pointer is skipped; the axis is looked up by its id after reading.
            in.Bytes(4, "driver m_pAxis");
            const int32_t axisID = in.S32("driver m_axisID");
            const int32_t deflection = in.S32("driver m_deflection");
            const int32_t speed = in.S32("driver m_speed");
            const int32_t speedFadeBack = in.S32("driver m_speedFadeBack");
            const int32_t addMode = in.S32("driver m_addMode");
            const int32_t slots = in.S32("driver m_numSlots");
            in.Bytes(12, "driver links");
            config->dsps.emplace_back(axisID, deflection, speed, speedFadeBack, addMode, slots);
        }
        // Driver slots carry a third field, the direction, so they are read here at 12 bytes each
        // and not through ReadSlots.
        if (ReadNames(in, numDsps, nameSize, config->dspNames, "driver names") &&
            SumSlots(in, config->dsps, &total) && in.Fits(total, DSP_SLOT_BYTES, "driver slots"))
        {
            config->dspSlots.resize(size_t(total));
            for (DspSlot& s : config->dspSlots)
            {
                s.deviceID = in.U32("driver slot deviceID");
                s.objectID = in.U32("driver slot objectID");
                s.direction = in.U32("driver slot direction");
            }
        }
    }
    if (numBrps > 0 && in.Fits(numBrps, BRP_BYTES, "repeater records"))
    {
        for (int32_t i = 0; i < numBrps; ++i)
        {
            in.Bytes(4, "repeater m_pButton");
            const int32_t buttonID = in.S32("repeater m_buttonID");
            const int32_t interval = in.S32("repeater m_repeatInterval");
            const int32_t time = in.S32("repeater m_intervalTime");
            const int32_t slots = in.S32("repeater m_numSlots");
            in.Bytes(12, "repeater links");
            config->brps.emplace_back(buttonID, interval, time, slots);
        }
        if (ReadNames(in, numBrps, nameSize, config->brpNames, "repeater names") &&
            SumSlots(in, config->brps, &total))
            ReadSlots(in, total, config->brpSlots, "repeater slots");
    }
    // Any positive value means one record; the field is not used as a count.
    if (recognizer > 0 && in.Fits(1, RECOGNIZER_BYTES, "recognizer record"))
    {
        auto r = std::make_unique<Recognizer2D>();
        in.Bytes(12, "recognizer templates"); // count, link and sample rate are cleared
        r->m_flags = in.U32("recognizer m_flags");
        r->m_recognitionThreshold = in.S32("recognizer m_recognitionThreshold");
        r->m_recognitionScope = in.S32("recognizer m_recognitionScope");
        r->m_recognitionPrecision = in.S32("recognizer m_recognitionPrecision");
        in.Bytes(4, "recognizer m_pEarlyOutIndexList");
        r->m_earlyOutChances = in.S32("recognizer m_earlyOutChances");
        r->m_earlyOutThreshold = in.S32("recognizer m_earlyOutThreshold");
        in.Bytes(4, "recognizer m_pParent");
        r->m_recognitionAlgorithm = in.S32("recognizer m_recognitionAlgorithm");
        r->m_pParent = this;
        config->recognizer = std::move(r);
    }

    // One test covers every read above, since the first error sticks. Returning here drops the
    // partly filled configuration and leaves the members that describe the current one untouched.
    if (in.Failed())
    {
        m_lastError = in.Error();
        std::fputs("ERROR: configuration-file incorrect!\n", stdout);
        std::printf("  %s\n", m_lastError.c_str());
        return false;
    }

    const int64_t n = nameSize;
    LinkSection(config->buttons, config->buttonNames, n, config->buttonSlots);
    LinkSection(config->axes, config->axisNames, n, config->axisSlots);
    // With duplicate axis ids the first axis in file order wins, as in GetAxisByID. A driver whose
    // id matches none keeps a null axis and is passed over in the run step. Repeaters find their
    // buttons the same way below.
    for (Dsp& d : config->dsps)
        for (Axis& a : config->axes)
            if (a.GetAxisID() == d.GetAxisID())
            {
                d.SetAxis(&a);
                break;
            }
    LinkSection(config->dsps, config->dspNames, n, config->dspSlots);
    for (Brp& r : config->brps)
        for (Button& b : config->buttons)
            if (b.GetApplicationID() == r.GetButtonID())
            {
                r.SetButton(&b);
                break;
            }
    LinkSection(config->brps, config->brpNames, n, config->brpSlots);

    // The former configuration is destroyed by this assignment, so every pointer into it has to be
    // replaced or cleared before anything else uses the object.
    m_configuration = std::move(config);
    m_pData = data;
    m_configurationSize = numDataBytes;
    m_pFirstButton = m_configuration->buttons.empty() ? nullptr : &m_configuration->buttons[0];
    m_pFirstAxis = m_configuration->axes.empty() ? nullptr : &m_configuration->axes[0];
    m_pFirstDSP = m_configuration->dsps.empty() ? nullptr : &m_configuration->dsps[0];
    m_pFirstBRP = m_configuration->brps.empty() ? nullptr : &m_configuration->brps[0];
    m_pRecognizer2D = m_configuration->recognizer.get();
    // It could still point at a slot of the configuration just destroyed.
    m_lastCaptureConflictSlot = nullptr;
    m_lastError.clear();
    return true;
}

int32_t VirtualController::GetNumButtons() const
{
    return m_configuration ? m_configuration->counts[0] : 0;
}
int32_t VirtualController::GetNumAxes() const
{
    return m_configuration ? m_configuration->counts[1] : 0;
}
int32_t VirtualController::GetNumDSPs() const
{
    return m_configuration ? m_configuration->counts[2] : 0;
}
int32_t VirtualController::GetNumBRPs() const
{
    return m_configuration ? m_configuration->counts[3] : 0;
}

// Walks the linked list, so the cost grows with the number of buttons; ids need not be ordered,
// and of duplicates the first is returned. An unknown id gives null.
Button* VirtualController::GetButtonByID(long id) const
{
    for (Button* b = m_pFirstButton; b; b = b->GetNext())
        if (b->GetApplicationID() == id)
            return b;
    return nullptr;
}

Axis* VirtualController::GetAxisByID(long id) const
{
    for (Axis* a = m_pFirstAxis; a; a = a->GetNext())
        if (a->GetAxisID() == id)
            return a;
    return nullptr;
}

namespace
{
// The getters are const but hand out records that callers may change, hence the const_cast. The
// bound is the vector's size and not the header count, so a negative count yields null for every
// index.
template <class Record> Record* ByIndex(const std::vector<Record>& records, long n)
{
    return n >= 0 && n < long(records.size()) ? const_cast<Record*>(&records[size_t(n)]) : nullptr;
}
} // namespace

Button* VirtualController::GetButtonByIndex(long n) const
{
    return m_configuration ? ByIndex(m_configuration->buttons, n) : nullptr;
}
Axis* VirtualController::GetAxisByIndex(long n) const
{
    return m_configuration ? ByIndex(m_configuration->axes, n) : nullptr;
}
Dsp* VirtualController::GetDspByIndex(long n) const
{
    return m_configuration ? ByIndex(m_configuration->dsps, n) : nullptr;
}
Brp* VirtualController::GetBrpByIndex(long n) const
{
    return m_configuration ? ByIndex(m_configuration->brps, n) : nullptr;
}

// Takes the first free place and returns false when none is left. The order of adding matters:
// lookups ask the controllers by place, and for buttons and digital axes the first suitable answer
// ends the search.
bool VirtualController::AddHardwareController(HardwareController* controller)
{
    for (HardwareController*& h : m_ppHardwareControllers)
        if (!h)
        {
            h = controller;
            return true;
        }
    return false;
}

HardwareController* VirtualController::GetHardwareController(int place) const
{
    return place >= 0 && place < NUM_HARDWARE_CONTROLLERS ? m_ppHardwareControllers[place] : nullptr;
}

// ---- the run step ---------------------------------------------------------------------------

MODE_RESULT VirtualController::Update(long dt)
{
    // The mode decides what a frame does. Normal mode evaluates the records even when a device is
    // missing and reports that afterwards, from the result the hardware controller kept from its
    // last update.
    switch (m_runMode)
    {
    case RUN_MODE_NORMAL:
    {
        const MODE_RESULT result = RunNormalMode(dt);
        for (HardwareController* h : m_ppHardwareControllers)
            if (h && h->GetLastResult() == MODE_RESULT_DEVICE_ID_UNREACHABLE)
                return MODE_RESULT_DEVICE_ID_UNREACHABLE;
        return result;
    }
    case RUN_MODE_UNSAFE:
    {
        const MODE_RESULT result = RunNormalMode(dt);
        // Unsafe mode evaluates just as normal mode does; an OK is replaced so that the caller
        // keeps hearing that some slot was unreachable at activation.
        return result != MODE_RESULT_OK ? result : MODE_RESULT_OBJECT_ID_UNREACHABLE;
    }
    case RUN_MODE_CAPTURE:
        return RunCaptureMode();
    default:
        return MODE_RESULT_OK; // idle and critical modes evaluate nothing
    }
}

// Reachability is sampled once here. A device plugged in or removed later does not change the mode
// until this is called again.
bool VirtualController::Activate()
{
    const bool reachable = GetAllObjectIDsReachable();
    m_runMode = reachable ? RUN_MODE_NORMAL : RUN_MODE_UNSAFE;
    return reachable;
}

bool VirtualController::GetAllObjectIDsReachable() const
{
    // Every attached controller has to confirm all slots, so one refusal is enough for false. With
    // none attached the result is true.
    for (HardwareController* h : m_ppHardwareControllers)
        if (h && !h->GetAllObjectIDsReachable(this))
            return false;
    return true;
}

bool VirtualController::IsSlotDown(const Slot& slot) const
{
    for (HardwareController* h : m_ppHardwareControllers)
        if (h && h->GetDeviceObjectDown(slot.deviceID, slot.objectID))
            return true;
    return false;
}

// The order of the four passes matters. Axes take their hardware values before drivers move them,
// so a driver in add mode starts from this frame's input and the driver's result is the one that
// remains. Repeaters come after the buttons they work on.
MODE_RESULT VirtualController::RunNormalMode(long dt)
{
    for (Button* b = m_pFirstButton; b; b = b->GetNext())
    {
        // The old value has to be saved before the new one is stored, or both frames would look
        // alike.
        b->SetPushValueLF(b->GetPushValue());
        int64_t push = 0;
        bool reached = false;
        // The first value to reach the threshold wins, not the strongest. With a threshold of
        // 0x10000000 and inputs 0x18000000 and 0x30000000, the push value is 0x18000000. If none
        // reaches it, the push value is 0; at a threshold of 0 the first value read ends the
        // search.
        for (long i = 0; i < b->GetNumSlots() && !reached; ++i)
        {
            const Slot* s = b->GetSlot(i);
            for (HardwareController* h : m_ppHardwareControllers)
            {
                if (!h)
                    continue;
                // Held in 64 bits because the magnitude of the lowest 32-bit value does not fit in
                // 32; VCSaturate brings it down to the maximum when it is stored.
                const int64_t v = h->GetDeviceObjectValue(s->deviceID, s->objectID);
                const int64_t m = v < 0 ? -v : v; // negative inputs push as strongly
                if (m >= b->GetThreshold())
                {
                    push = m;
                    reached = true;
                    break;
                }
            }
        }
        b->SetPushValue(VCSaturate(push));
    }

    for (Axis* a = m_pFirstAxis; a; a = a->GetNext())
    {
        if (a->GetFlags() & AXIS_FLAG_DIGITAL)
        {
            bool found = false;
            for (long i = 0; i < a->GetNumSlots() && !found; ++i)
            {
                const Slot* s = a->GetSlot(i);
                for (HardwareController* h : m_ppHardwareControllers)
                    if (h && h->GetDeviceObjectDown(s->deviceID, s->objectID))
                    {
                        a->SetDeflection(h->GetDeviceObjectValue(s->deviceID, s->objectID));
                        found = true;
                        break;
                    }
            }
            // Without the reset flag a digital axis keeps its last deflection after release.
            if (!found && (a->GetFlags() & AXIS_FLAG_RESET_ON_RELEASE))
                a->SetDeflection(0);
        }
        else
        {
            int64_t best = 0;
            for (long i = 0; i < a->GetNumSlots(); ++i)
            {
                const Slot* s = a->GetSlot(i);
                for (HardwareController* h : m_ppHardwareControllers)
                {
                    if (!h)
                        continue;
                    const int64_t v = h->GetDeviceObjectValue(s->deviceID, s->objectID);
                    // The largest magnitude wins and keeps its sign: 0x10000000 and -0x20000000
                    // give -0x20000000. The strict comparison leaves ties to the earlier slot, and
                    // an axis with no input goes to 0.
                    if ((v < 0 ? -v : v) > (best < 0 ? -best : best))
                        best = v;
                }
            }
            a->SetDeflection(best);
        }
    }

    for (Dsp* d = m_pFirstDSP; d; d = d->GetNext())
    {
        if (!d->GetAxis())
            continue;
        // Fading is the default, used when no slot is down. Otherwise the first slot that is down
        // decides, so with both directions held the one listed earlier wins.
        Dsp::DIRECTION direction = Dsp::DIRECTION_FADEBACK;
        for (long i = 0; i < d->GetNumSlots(); ++i)
            if (IsSlotDown(*d->GetSlot(i)))
            {
                direction = static_cast<Dsp::DIRECTION>(d->GetSlot(i)->direction);
                break;
            }
        d->Update(dt, direction);
    }

    for (Brp* r = m_pFirstBRP; r; r = r->GetNext())
    {
        if (!r->GetButton())
            continue;
        bool held = false;
        for (long i = 0; i < r->GetNumSlots() && !held; ++i)
            held = IsSlotDown(*r->GetSlot(i));
        // A held slot keeps the repeater running. Once released, it is reset only when its button
        // is not down, so a button still pressed through its own slots is left alone.
        if (held)
            r->Update(dt);
        else if (!r->GetButton()->IsDown())
            r->Reset();
    }
    return MODE_RESULT_OK;
}

MODE_RESULT VirtualController::RunCaptureMode()
{
    for (HardwareController* h : m_ppHardwareControllers)
        if (h && h->GetNextInputParameters(&m_lastCapturedInput, m_captureFullAxes))
        {
            // Leaving capture mode at once means the captured result is returned by a single
            // Update; later calls report OK from idle mode until a mode is set again. Until an
            // input arrives, each call reports that capture is still running.
            m_runMode = RUN_MODE_IDLE;
            return CheckSlotConflicts() ? MODE_RESULT_CAPTURED_CONFLICTS : MODE_RESULT_CAPTURED_OK;
        }
    return MODE_RESULT_CAPTURING;
}

// Searches buttons, axes, drivers and repeaters in that order and stops at the first slot with the
// same device and object, keeping a pointer to it. A driver slot's direction plays no part in the
// comparison.
bool VirtualController::CheckSlotConflicts()
{
    auto matches = [this](Slot* s)
    {
        if (s->deviceID == m_lastCapturedInput.deviceID && s->objectID == m_lastCapturedInput.objectID)
        {
            m_lastCaptureConflictSlot = s;
            return true;
        }
        return false;
    };
    for (Button* b = m_pFirstButton; b; b = b->GetNext())
        for (long i = 0; i < b->GetNumSlots(); ++i)
            if (matches(b->GetSlot(i)))
                return true;
    for (Axis* a = m_pFirstAxis; a; a = a->GetNext())
        for (long i = 0; i < a->GetNumSlots(); ++i)
            if (matches(a->GetSlot(i)))
                return true;
    for (Dsp* d = m_pFirstDSP; d; d = d->GetNext())
        for (long i = 0; i < d->GetNumSlots(); ++i)
            if (matches(d->GetSlot(i)))
                return true;
    for (Brp* r = m_pFirstBRP; r; r = r->GetNext())
        for (long i = 0; i < r->GetNumSlots(); ++i)
            if (matches(r->GetSlot(i)))
                return true;
    return false;
}

// ---- resets -----------------------------------------------------------------------------------

void VirtualController::ResetAll()
{
    // Resetting the axes alone would not last: a driver outside add mode would write its old
    // running value back on its next step, so the drivers are reset too.
    ResetAllAxes();
    ResetAllBrps();
    ResetAllButtons();
    ResetAllDsps();
}

void VirtualController::ResetAllButtons()
{
    for (Button* b = m_pFirstButton; b; b = b->GetNext())
    {
        b->Release();
        // The last-frame value is cleared as well, so the earlier push is not still visible before
        // the next run step.
        b->SetPushValueLF(0);
    }
}

void VirtualController::ResetAllAxes()
{
    for (Axis* a = m_pFirstAxis; a; a = a->GetNext())
        a->SetDeflection(0);
}

void VirtualController::ResetAllDsps()
{
    // Each driver also puts its own axis to rest; one without an axis is left unchanged.
    for (Dsp* d = m_pFirstDSP; d; d = d->GetNext())
        d->Reset();
}

void VirtualController::ResetAllBrps()
{
    for (Brp* r = m_pFirstBRP; r; r = r->GetNext())
        r->Reset();
}
