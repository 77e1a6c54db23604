// The portable face of the save game: what the show flow asks of it. The console's
// implementation (WiiSaveGame) keeps the one save file in flash memory. Main thread only.
#pragma once

namespace Game
{
class SaveGame
{
public:
    virtual ~SaveGame() {}
    // Checks (and where needed creates) the save file; once, during the studio's start-up.
    virtual void BeginInit() = 0;
    // Writes the options' save record as it is now; the caller fills it first.
    virtual void BeginSave() = 0;
    // No check, creation or save is under way.
    virtual bool IsFinished() = 0;
    // False once the player chose to play without saving.
    virtual bool IsSaveEnabled() = 0;
};
} // namespace Game
