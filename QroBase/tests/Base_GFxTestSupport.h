// Shared fixture of the movie bridge tests: a headless engine, a threadless background queue,
// the resource group "GFxTest" of movies, and a console movie core fed by scripted remotes
// with the controller tests' "GFx.vcc" of group "Input" (mouse 0: remote 1's pointer, A, B).
#pragma once

#include "Base_GFx_WiiCore.h"

#include "OgreWiiResourceBackgroundQueue.h"

#include "VC_HardwareControllerWii.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace BaseGFxTest
{
constexpr const char* GROUP = "GFxTest";
// Movie files of the group: three valid ones, an empty file and a non-movie.
constexpr const char* MOVIE_A = "GUI_A.gfx";
constexpr const char* MOVIE_B = "GUI_B.gfx";
constexpr const char* MOVIE_PACKED = "GUI_Packed.gfx"; // compressed body
constexpr const char* EMPTY_FILE = "empty.gfx";
constexpr const char* NOT_A_MOVIE = "text.gfx";
// 10 bytes "0123456789", for the file tests.
constexpr const char* DIGITS_FILE = "digits.bin";

// The engine (shared by the test program) and the group, once.
void RequireGroup();

class CoreFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The core with the scripted remotes as hardware; `script` is the remote script.
    void InitCore(const std::string& script = "");
    // One frame: the clock moves one field, the remotes are read, the core updates.
    void NextFrame(float dt = 1.0f / 60.0f);

    std::unique_ptr<Ogre::Wii::ResourceBackgroundQueue> m_queue;
    HardwareControllerWii m_hardware;
    std::unique_ptr<Base::GFx::WiiCore> m_core;
};
} // namespace BaseGFxTest
