// Shared fixture of the controller glue tests: a headless engine and the resource group
// "Input" holding controller files (some of them damaged on purpose).
#pragma once

#include <string>
#include <vector>

namespace BaseVCTest
{
// Files of the group "Input", made before the group is registered.
constexpr const char* GOOD_A = "player1.vcc"; // button 10 on remote 1 A, axis 20 on the pointer x
constexpr const char* GOOD_B = "GFx.vcc";     // buttons 3 and 4 (one each), axes 1 and 2
constexpr const char* TRUNCATED = "truncated.vcc";
constexpr const char* SHORT_READ = "short.vcc"; // its stream delivers fewer bytes than its size

// The headless engine (shared with other tests of the program) and the group, once.
void RequireInputGroup();
// Bytes of a file of the group.
std::vector<unsigned char> FileBytes(const std::string& name);
// The names of every file in the group.
std::vector<std::string> InputFiles();
} // namespace BaseVCTest
