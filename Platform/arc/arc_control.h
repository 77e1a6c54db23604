// Test and tool control of the archive stand-in. Game and engine code never include this.
#pragma once

#include "arc/arc.h"

#include <string>
#include <vector>

// Counters back to zero.
void ARCControlReset();
// Members opened with ARCOpen and not yet closed.
int ARCControlGetOpenFileCount();

struct ARCControlMember
{
    std::string path; // "sub/name.ext"; folders are made as the paths need them
    std::vector<u8> bytes;
};

// An archive image of these members, in their order, each folder listed where its first
// member appears. Throws std::invalid_argument for an empty name part or a path given twice.
std::vector<u8> ARCControlMakeImage(const std::vector<ARCControlMember>& members);

// Layout constants the writer and the reader share (see README.md).
constexpr u32 ARC_HEADER_SIZE = 16;
constexpr u32 ARC_NODE_SIZE = 12;
constexpr u32 ARC_DATA_ALIGNMENT = 32;
