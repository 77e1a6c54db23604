// The hardware controller of the four remote channels, read through the remote libraries.
//
// Device ids: remote 1-4 (buttons, motion, distance), pointer 11-14, Nunchuk 21-24, each for
// channel id - first id. Remote objects: 2 left, 3 right, 4 up, 5 down, 6 A, 7 B, 8 HOME,
// 9 minus, 10 plus, 11 "1", 12 "2" (buttons); 15/18/21 acceleration x/y/z over 3.4 with their
// positive and negative parts 16/17, 20/19, 23/22; 24 acceleration speed; 25 acceleration
// magnitude; 28 distance, 29 its change, 30 its speed (0 while the pointer is lost); 33 pointer
// valid. Pointer objects: 1 x, 2 y, 3 roll (in turns), 4 pointer lost (down). Nunchuk
// objects: 0/1 stick x/y, 2 Z, 3 C, 4-6 acceleration, 7 its speed, 8 its magnitude.
#pragma once

#include "VC_HardwareController.h"

#include "kpad/kpad.h"

class HardwareControllerWii : public HardwareController
{
public:
    static constexpr int NUM_CHANNELS = 4;
    static constexpr int NUM_SAMPLES = 16;

    static constexpr unsigned long DEVICE_WIIMOTE_MIN = 0;
    static constexpr unsigned long DEVICE_WIIMOTE_MAX = 5;
    static constexpr unsigned long DEVICE_WIIPOINTER_MIN = 10;
    static constexpr unsigned long DEVICE_WIIPOINTER_MAX = 15;
    static constexpr unsigned long DEVICE_NUNCHUCK_MIN = 20;
    static constexpr unsigned long DEVICE_NUNCHUCK_MAX = 25;

    HardwareControllerWii();

    // Reads every channel; DEVICE_ID_UNREACHABLE while some channel has no remote.
    MODE_RESULT Update() override;
    void Init() override;
    void Quit() override { m_isInitialized = false; }
    bool GetAllObjectIDsReachable(const VirtualController* controller) override;
    bool GetAllDeviceIDsReachable(const VirtualController* controller) override;
    bool GetNextInputParameters(Slot* _pStorageSlot, bool fullAxes) override;
    // A remote that stops answering keeps answering from its last samples (pointer and Nunchuk
    // too); before Init and after Quit: not down and 0.
    bool GetDeviceObjectDown(unsigned long deviceID, unsigned long objectID) override;
    int32_t GetDeviceObjectValue(unsigned long deviceID, unsigned long objectID) override;
    bool GetDeviceObjectName(unsigned long deviceID, unsigned long objectID, char* buffer,
                             long length) override;
    bool GetDeviceFriendlyName(unsigned long _deviceID, char* _destBuffer, long _destBufferLength) override;
    void ReInitHardwareDevices() override {} // the remote libraries connect remotes themselves
    bool CheckObjectIDWithinCaps(unsigned long deviceID, unsigned long objectID) override;
    bool GetDeviceIDReachable(unsigned long deviceID) override;

    // Initialised and the channel's last probe did not say "no remote".
    bool GetWiimoteReachable(long channel) const;
    // For the HOME-button menu: the channel's last probe and its newest sample.
    u32 GetWiimoteType(long channel) const;
    s32 GetWiimoteProbeStatus(long channel) const;
    const KPADStatus* GetKPADStatus(long channel) const;

private:
    KPADStatus* Samples(int channel);
    // The channel of a device id in [min + 1, max - 1], or -1.
    static int Channel(unsigned long deviceID, unsigned long min, unsigned long max);
    bool ButtonDown(int channel, unsigned long objectID) const;
    template <class Test> bool WalkSlots(const VirtualController* controller, Test test);

    KPADStatus m_pWiimote1Stats[NUM_SAMPLES];
    KPADStatus m_pWiimote2Stats[NUM_SAMPLES];
    KPADStatus m_pWiimote3Stats[NUM_SAMPLES];
    KPADStatus m_pWiimote4Stats[NUM_SAMPLES];
    KPADStatus* m_ppWiimoteData[NUM_CHANNELS] = {};
    u32 m_wiiMoteType[NUM_CHANNELS] = {};
    s32 m_wiiMoteProbe[NUM_CHANNELS] = {};
    BOOL m_isInitialized = FALSE;
};
