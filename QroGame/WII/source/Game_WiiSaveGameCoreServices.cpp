/*
 * Forwards the save game's requests to the console core's own objects: popups, options, HOME menu,
 * error texts and the disc-error handler. Nothing is cached here; every call asks the core afresh
 * through the stored reference, so the core must outlive this object.
 */
#include "Game_WiiSaveGameCoreServices.h"

#include "Game_WiiCore.h"

#include "VC_HardwareController.h"

#include "os/os.h"

namespace Game
{
Popups* WiiSaveGameCoreServices::GetPopups()
{
    // Takes the address of a reference, so this implementation never answers null although the
    // interface allows it.
    return &m_core.GetPopups();
}

float WiiSaveGameCoreServices::GetUpdateTime()
{
    return m_core.GetUpdateTime();
}

Options::SaveData& WiiSaveGameCoreServices::GetSaveData()
{
    return m_core.GetOptions().GetSaveData();
}

void WiiSaveGameCoreServices::LockHOMEMenu()
{
    m_core.GetHOMEMenu().Lock();
}

void WiiSaveGameCoreServices::UnlockHOMEMenu()
{
    m_core.GetHOMEMenu().Unlock();
}

const char* WiiSaveGameCoreServices::GetErrorText(const char* id)
{
    return m_core.GetErrorTextHandler().GetText(id);
}

void WiiSaveGameCoreServices::ShowErrorScreen(const char* text)
{
    m_core.GetWiiDVDErrorHandler().SetErrorText(text);
}

void WiiSaveGameCoreServices::ReturnToDataManager()
{
    m_core.StartReturnToDataManager(0);
}

void WiiSaveGameCoreServices::StopRemotes()
{
    // Without a hardware controller there is nothing to stop, and the call does nothing.
    if (HardwareController* controller = m_core.GetHardwareController())
        controller->Quit();
}

void WiiSaveGameCoreServices::Halt()
{
    PPCHalt();
}
} // namespace Game
