// Builds text packs in the disc layout for the text tests and benchmarks.
#pragma once

#include "Sys_CRC32.h"
#include "Sys_DebugControl.h"

#include "os/os_control.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace BaseTest
{
inline void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    out[at] = uint8_t(v >> 24);
    out[at + 1] = uint8_t(v >> 16);
    out[at + 2] = uint8_t(v >> 8);
    out[at + 3] = uint8_t(v);
}

// Entries keyed by the CRC-32 of each identifier, texts in entry order.
inline std::vector<uint8_t> MakeTextPack(const std::vector<std::pair<std::string, std::string>>& texts)
{
    const size_t tableEnd = 4 + 12 * texts.size();
    std::vector<uint8_t> pack(tableEnd);
    PutU32(pack, 0, uint32_t(texts.size()));
    for (size_t k = 0; k < texts.size(); ++k)
    {
        const std::string& text = texts[k].second;
        PutU32(pack, 4 + 12 * k, Sys::CRC32(texts[k].first.c_str()));
        PutU32(pack, 8 + 12 * k, uint32_t(pack.size()));
        PutU32(pack, 12 + 12 * k, uint32_t(text.size()));
        pack.insert(pack.end(), text.begin(), text.end());
        pack.push_back(0);
        pack.push_back(0);
    }
    return pack;
}
// Fixture whose assertion reports are recorded, not printed (bad packs and tokens report).
class QuietTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OSControlReset();
        Sys::DebugControl::Reset();
        m_capture.emplace();
        m_recorder.emplace();
    }
    // Made after the reset in SetUp, which would remove their handlers.
    std::optional<Sys::DebugControl::ScopedAssertionRecorder> m_recorder;
    std::optional<Sys::DebugControl::ScopedOutputCapture> m_capture;
};
} // namespace BaseTest
