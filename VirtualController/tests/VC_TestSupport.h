// Shared fixtures of the input library's tests: a hardware controller whose inputs a test sets,
// and a controller linked from a writer's image.
#pragma once

#include "VC_ConfigurationWriter.h"
#include "VC_HardwareController.h"
#include "VC_VirtualController.h"

#include <map>
#include <utility>
#include <vector>

// Answers device reads from a map that the test fills, so an input holds its state over any number
// of updates until it is set again or the map is cleared.
class FakeHardwareController : public HardwareController
{
public:
    struct Input
    {
        // The value and the down flag are independent: a full value doesn't imply down. Tests of
        // digital slots have to set the flag themselves.
        int32_t value = 0;
        bool down = false;
    };
    std::map<std::pair<unsigned long, unsigned long>, Input> inputs;
    // Records value reads in order, including those of inputs never set. Down queries are not
    // recorded, and only the test empties the list.
    std::vector<std::pair<unsigned long, unsigned long>> valueQueries;
    bool reachable = true;
    bool captureAnswer = false;
    Slot captured;

    // Replaces the whole entry, so leaving out the last argument also lifts an input that was
    // down.
    void Set(unsigned long device, unsigned long object, int32_t value, bool down = false)
    {
        inputs[{device, object}] = Input{value, down};
    }
    void SetLastResult(MODE_RESULT result) { m_lastResult = result; }

    MODE_RESULT Update() override { return m_lastResult; }
    void Init() override {}
    void Quit() override {}
    // One flag answers the object, device and single-device queries alike, so a test can't make
    // just one of them fail.
    bool GetAllObjectIDsReachable(const VirtualController*) override { return reachable; }
    bool GetAllDeviceIDsReachable(const VirtualController*) override { return reachable; }
    bool GetNextInputParameters(Slot* slot, bool) override
    {
        // The slot is written only when there is an answer; otherwise the caller's slot stays
        // untouched.
        if (captureAnswer)
            *slot = captured;
        return captureAnswer;
    }
    bool GetDeviceObjectDown(unsigned long d, unsigned long o) override
    {
        // Uses find because operator[] would insert an entry for each input asked about.
        auto it = inputs.find({d, o});
        return it != inputs.end() && it->second.down;
    }
    int32_t GetDeviceObjectValue(unsigned long d, unsigned long o) override
    {
        valueQueries.push_back({d, o});
        auto it = inputs.find({d, o});
        return it == inputs.end() ? 0 : it->second.value;
    }
    bool GetDeviceObjectName(unsigned long, unsigned long, char*, long) override { return false; }
    bool GetDeviceFriendlyName(unsigned long, char*, long) override { return false; }
    void ReInitHardwareDevices() override {}
    bool CheckObjectIDWithinCaps(unsigned long, unsigned long) override { return true; }
    bool GetDeviceIDReachable(unsigned long) override { return reachable; }
};

// A controller that owns the image it was linked from.
struct LinkedController
{
    // Must stay above controller: members are built in this order and destroyed in reverse, so the
    // bytes handed to the controller outlive it.
    std::vector<uint8_t> image;
    VirtualController controller;

    explicit LinkedController(const ConfigurationWriter& writer) : image(writer.Build())
    {
        // The result is stored because a constructor can't return it; tests check it before using
        // the controller.
        linked = controller.SetConfigurationData(image.data(), int(image.size()));
    }
    bool linked = false;
};

inline Slot MakeSlot(uint32_t device, uint32_t object)
{
    Slot s;
    s.deviceID = device;
    s.objectID = object;
    return s;
}

// The direction is a plain number, so a test can also pass one that is neither positive nor
// negative.
inline DspSlot MakeDspSlot(uint32_t device, uint32_t object, uint32_t direction)
{
    DspSlot s;
    s.deviceID = device;
    s.objectID = object;
    s.direction = direction;
    return s;
}
