// Test control of the host-channel stand-in.
#pragma once

struct HIOControlCalls
{
    int close = 0;
    int unregisterBuffer = 0;
    int destroyDeviceObject = 0;
};

void HIOControlReset();
HIOControlCalls HIOControlGetCalls();
