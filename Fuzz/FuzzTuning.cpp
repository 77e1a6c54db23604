// Tuning files ("NAME = value" lines) applied to every tunable of the game: lines are applied or
// reported, never more.
#include "QroFuzz.h"

#include "Game_ExternalVariableManager.h"

#include "OgreWiiTestRoot.h"

#include "os/os_control.h"

#include "OgreDataStream.h"

namespace
{
Game::ExternalVariableManager* g_manager = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QroFuzz::Start();
    OgreWiiTest::Root();
    g_manager = new Game::ExternalVariableManager();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> text(data, data + size);
    Ogre::DataStreamPtr stream(new Ogre::MemoryDataStream(text.data(), text.size(), false, true));
    g_manager->ParseSource(stream);
    return 0;
}
