// The save record: a record that reads is written back byte for byte the same, and what was
// written reads again.
#include "QroFuzz.h"

#include "Game_Options.h"

#include "os/os_control.h"

namespace
{
Game::Options& TheOptions()
{
    // Built on the first call and never deleted, so the seeds and every later input work from one
    // object.
    static Game::Options* options = new Game::Options();
    return *options;
}

std::string Written(const Game::Options::SaveData& data)
{
    // The fixed fill gives any byte that Write leaves alone the same value each time, so two
    // writings can be compared whole.
    std::string bytes(Game::Options::SaveData::SIZE, '\xEE');
    data.Write(reinterpret_cast<u8*>(bytes.data()));
    return bytes;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    OSControlReset();
    Game::Options& options = TheOptions();
    // Taken before either SaveCurrentGame call below, since all three seeds come from the same
    // options object as it changes.
    std::string saved = Written(options.GetSaveData());
    options.SetGameMode(Game::GM_PARTY);
    options.ResetGame();
    options.SetMiniGameResult(0, 2);
    options.SetCurrentMiniGame(1);
    options.SaveCurrentGame(Game::GM_PARTY, nullptr);
    const std::string party = Written(options.GetSaveData());
    options.SetGameMode(Game::GM_DUELL);
    options.ResetGame();
    options.SetMiniGameResult(0, 1);
    options.SaveCurrentGame(Game::GM_DUELL, nullptr);
    QroFuzz::Start({{"fresh.sav", saved}, {"party.sav", party}, {"both.sav", Written(options.GetSaveData())}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A local copy, so reading the input into it leaves the shared options as they were for the
    // next input.
    Game::Options::SaveData record = TheOptions().GetSaveData();
    std::string error;
    if (!record.Read(data, size, &error))
    {
        if (error.empty())
            QroFuzz::Fail("a refused record without a reason");
        return 0;
    }
    const std::string first = Written(record);
    Game::Options::SaveData again = TheOptions().GetSaveData();
    if (!again.Read(reinterpret_cast<const u8*>(first.data()), first.size(), &error))
        QroFuzz::Fail(("a written record does not read: " + error).c_str());
    // Compares the two writings with each other; the input's own bytes are not part of the check.
    if (Written(again) != first)
        QroFuzz::Fail("a record changes on its way through writing and reading");
    return 0;
}
