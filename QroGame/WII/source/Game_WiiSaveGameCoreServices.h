// What the save game needs of the console core, answered by the core itself.
#pragma once

#include "Game_WiiSaveGame.h"

namespace Game
{
class WiiCore;

class WiiSaveGameCoreServices : public WiiSaveGame::Services
{
public:
    explicit WiiSaveGameCoreServices(WiiCore& core) : m_core(core) {}

    Popups* GetPopups() override;
    float GetUpdateTime() override;
    Options::SaveData& GetSaveData() override;
    void LockHOMEMenu() override;
    void UnlockHOMEMenu() override;
    const char* GetErrorText(const char* id) override;
    void ShowErrorScreen(const char* text) override;
    void ReturnToDataManager() override;
    void StopRemotes() override;
    void Halt() override;

private:
    WiiCore& m_core;
};
} // namespace Game
