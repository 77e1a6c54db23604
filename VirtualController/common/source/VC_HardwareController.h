// The one place physical input is read: virtual controllers ask it for the value or the down
// state of an input named by a device id and an object id.
#pragma once

#include "VC_Types.h"

class VirtualController;

class HardwareController
{
public:
    virtual ~HardwareController() = default;
    // Reads the devices once a frame, before the virtual controllers are evaluated.
    virtual MODE_RESULT Update() = 0;
    virtual void Init() = 0;
    virtual void Quit() = 0;
    // Whether every slot of the controller names a reachable device and an object it has.
    virtual bool GetAllObjectIDsReachable(const VirtualController* controller) = 0;
    // Whether every slot of the controller names a reachable device.
    virtual bool GetAllDeviceIDsReachable(const VirtualController* controller) = 0;
    // Capture: stores the first input in use; the flag asks for whole axes.
    virtual bool GetNextInputParameters(Slot* _pStorageSlot, bool fullAxes) = 0;
    virtual bool GetDeviceObjectDown(unsigned long deviceID, unsigned long objectID) = 0;
    // 2.30 fixed point.
    virtual int32_t GetDeviceObjectValue(unsigned long deviceID, unsigned long objectID) = 0;
    virtual bool GetDeviceObjectName(unsigned long deviceID, unsigned long objectID, char* buffer,
                                     long length) = 0;
    // Copies the device's name without a terminator.
    virtual bool GetDeviceFriendlyName(unsigned long _deviceID, char* _destBuffer,
                                       long _destBufferLength) = 0;
    virtual void ReInitHardwareDevices() = 0;
    virtual bool CheckObjectIDWithinCaps(unsigned long deviceID, unsigned long objectID) = 0;
    virtual bool GetDeviceIDReachable(unsigned long deviceID) = 0;

    // The result of the last Update.
    MODE_RESULT GetLastResult() const { return m_lastResult; }

protected:
    MODE_RESULT m_lastResult = MODE_RESULT_OK;
};
