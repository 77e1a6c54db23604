// Test and option control of the flash-memory stand-in. Game code never includes this; the
// program's host entry calls NANDControlSetRoot with its --nand option.
#pragma once

#include "nand/nand.h"

#include <string>
#include <vector>

enum NANDCall
{
    NAND_CALL_GETHOMEDIR,
    NAND_CALL_CHANGEDIR,
    NAND_CALL_CREATE,
    NAND_CALL_DELETE,
    NAND_CALL_OPEN,
    NAND_CALL_CLOSE,
    NAND_CALL_READ,
    NAND_CALL_WRITE,
    NAND_CALL_GETLENGTH,
    NAND_CALL_CHECK,
    NAND_CALL_COUNT
};

// Keeps the root folder and the current directory; clears injections, power cuts, tears, the log; plenty of space.
void NANDControlReset();
// The host folder that holds the flash memory; created when missing. False (the root is then
// unset and every call fails with NAND_RESULT_FATAL_ERROR) when it cannot be created or
// written.
bool NANDControlSetRoot(const std::string& hostFolder);
const std::string& NANDControlGetRoot();
// The host path of a path inside the flash memory (absolute, from "/").
std::string NANDControlHostPath(const std::string& nandPath);
// The home directory NANDGetHomeDir gives.
const char* NANDControlHomeDir();

// Free file-system blocks and file entries of the home directory and of the system.
void NANDControlSetFree(u32 homeBlocks, u32 homeInodes, u32 sysBlocks, u32 sysInodes);

// The `occurrence`-th call (1 = the next) of `call` returns `result` and does nothing.
void NANDControlInjectResult(NANDCall call, u32 occurrence, s32 result);
// The power is cut once `bytes` more bytes would have been written: the write that crosses
// the mark leaves the file as it was, and every later call fails with FATAL_ERROR and changes
// nothing.
void NANDControlCutPowerAfterBytes(u32 bytes);
// The power is cut before the `n`-th call from now (1 = the next): it and every later call
// fail with FATAL_ERROR.
void NANDControlCutPowerAtCall(u32 n);
// The `occurrence`-th write from now is torn: only its first `bytes` bytes reach the file, the
// rest of the range keeps the old content (or zeros past the old end); it reports success and
// the power is cut after it.
void NANDControlTearWrite(u32 occurrence, u32 bytes);
bool NANDControlIsPowerCut();

// Calls made since the reset, in order (the first 4096).
std::vector<NANDCall> NANDControlGetCalls();
u32 NANDControlGetCallCount();
