// The shutdown of the development kit's host-communication channel.
#pragma once

namespace Base
{
class WiiMCSWriteStream
{
public:
    // Closes the channel, then returns each buffer it holds to the MEM2 heap once and forgets it.
    static void Quit();

    // The channel's device-object and file-I/O work buffers (MEM2 blocks); null unless set.
    static void* ms_deviceObjBuf;
    static void* ms_fileIOWorkBuf;
};
} // namespace Base
