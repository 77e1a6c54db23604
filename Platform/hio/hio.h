// The host-communication channel's calls as the program makes them. Nothing opens the channel
// on this machine, so each closing call has nothing to close.
#pragma once

namespace nw4r
{
namespace mcs
{
// Closes the channel; harmless when it is not open.
void Mcs_Close();
// Releases the file-I/O work buffer registered with the channel, if any.
void FileIO_UnregisterBuffer();
// Destroys the channel's device object, if any.
void Mcs_DestroyDeviceObject();
} // namespace mcs
} // namespace nw4r
