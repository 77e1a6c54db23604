// Shared pieces of the fuzzing harnesses (libFuzzer). Each harness feeds one parser the bytes of
// one input and checks what the parser promises: a bad input ends in the parser's failure path
// (false, an engine exception, a report), never in a crash, a sanitizer report or a hang.
#pragma once

#include "Sys_DebugControl.h"

#include "os/os_control.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace QroFuzz
{
// When QRO_FUZZ_SEEDS names a folder, writes the seeds into it and ends the program (scripts/fuzz
// asks every harness so before it runs it); otherwise returns. For inputs that the sample disc
// has no file of, or only one kind of.
inline void WriteSeedsOnRequest(const std::vector<std::pair<std::string, std::string>>& seeds)
{
    const char* folder = std::getenv("QRO_FUZZ_SEEDS");
    if (!folder || !*folder)
        return;
    for (const auto& seed : seeds)
    {
        const std::string path = std::string(folder) + "/" + seed.first;
        if (std::FILE* out = std::fopen(path.c_str(), "wb"))
        {
            std::fwrite(seed.second.data(), 1, seed.second.size(), out);
            std::fclose(out);
        }
    }
    std::exit(0);
}

// Reports and traces go nowhere: a bad input reports by design, and what reports is not checked.
inline void Quiet()
{
    Sys::DebugControl::SetBreakHandler([](const Sys::DebugControl::AssertionReport&) {});
    Sys::DebugControl::SetOutputHandler([](const char*) {});
}

// The start of every harness: seeds on request, a fresh console clock, no reports.
inline void Start(const std::vector<std::pair<std::string, std::string>>& seeds = {})
{
    WriteSeedsOnRequest(seeds);
    OSControlReset();
    Quiet();
}

inline std::string Text(const uint8_t* data, size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A finding of the harness's own check (what the parser promises beyond not crashing).
[[noreturn]] inline void Fail(const char* what)
{
    std::fprintf(stderr, "harness check failed: %s\n", what);
    std::abort();
}
} // namespace QroFuzz
