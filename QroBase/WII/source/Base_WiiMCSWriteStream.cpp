#include "Base_WiiMCSWriteStream.h"

#include "Base_WiiMemory.h"

#include "hio/hio.h"

namespace Base
{
void* WiiMCSWriteStream::ms_deviceObjBuf = nullptr;
void* WiiMCSWriteStream::ms_fileIOWorkBuf = nullptr;

void WiiMCSWriteStream::Quit()
{
    nw4r::mcs::Mcs_Close();
    nw4r::mcs::FileIO_UnregisterBuffer();
    nw4r::mcs::Mcs_DestroyDeviceObject();
    // Only what is held is freed, and each pointer is cleared so a second Quit frees nothing.
    if (ms_deviceObjBuf)
    {
        WiiMemory::FreeToHeap(WiiMemory::HEAP_MEM2, ms_deviceObjBuf);
        ms_deviceObjBuf = nullptr;
    }
    if (ms_fileIOWorkBuf)
    {
        WiiMemory::FreeToHeap(WiiMemory::HEAP_MEM2, ms_fileIOWorkBuf);
        ms_fileIOWorkBuf = nullptr;
    }
}
} // namespace Base
