/*
 * Runs the bonus menu as four polled states in fixed order: loading, running, unloading, quit.
 * Leaving takes a detour through the movie: releasing back only asks the movie to leave, the movie
 * answers with "exitAndSave", and the flag set by the delegate lets a later poll move on.
 * Unloading starts a save only when the GUI reports changed data.
 */
#include "Game_BonusMenu.h"

#include "Game_Options.h"
#include "Game_SaveGame.h"
#include "Game_ScreenServices.h"

namespace Game
{
BonusMenu::BonusMenu()
    : m_gui(this), m_isDone(0), m_leaveScreen(0),
      m_delegateBack("exitAndSave", *this, &BonusMenu::OnGUISelectQuit)
{
    InitStatemachine(S_LOADING);
}

BonusMenu::~BonusMenu() {}

const BonusMenu::Definition& BonusMenu::GetStatemachineDefinition()
{
    static const Definition definition = {
        "Game::BonusMenu",
        {{&BonusMenu::StateLoading, {{&BonusMenu::TransitionLoadingFinished, S_RUNNING}}},
         {&BonusMenu::StateRunning, {{&BonusMenu::TransitionLeaveMenu, S_UNLOADING}}},
         {&BonusMenu::StateUnloading, {{&BonusMenu::TransitionUnloadingFinished, S_QUIT}}},
         {&BonusMenu::StateQuit, {}}}};
    return definition;
}

void BonusMenu::Init()
{
    // Left at 1 from an earlier run, this flag would end the new run as soon as it reached
    // S_RUNNING.
    m_isDone = 0;
    InitStatemachine(S_LOADING);
}

void BonusMenu::Update()
{
    UpdateStatemachine();
}

void BonusMenu::Quit()
{
    QuitStatemachine();
}

u32 BonusMenu::OnGUISelectQuit(void*) const
{
    m_isDone = 1;
    return 1;
}

bool BonusMenu::TransitionUnloadingFinished()
{
    // Both must have finished, because S_QUIT is what IsDone reports to the outside as the end.
    return m_gui.IsUnloaded() && ScreenServices::Get().GetSaveGame().IsFinished();
}

void BonusMenu::StateLoading(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
        m_gui.BeginLoad();
}

void BonusMenu::StateRunning(Sys::ProcessState ps)
{
    ScreenServices& services = ScreenServices::Get();
    switch (ps)
    {
    case Sys::PS_ENTER:
    {
        m_gui.Subscribe(m_delegateBack);
        Options::SaveData& save = services.GetOptions().GetSaveData();
        int flags[BonusMenuGui::NUM_FLAGS];
        for (unsigned int i = 0; i < BonusMenuGui::NUM_FLAGS; ++i)
            flags[i] = BonusMenuGui::Flag(save, i);
        // The flags go out in index order, the same order in which the movie's report is read
        // back.
        m_gui.InitScreen(save.money, flags[0], flags[1], flags[2], flags[3], flags[4], flags[5], flags[6]);
        m_gui.SetVisible(1);
        m_leaveScreen = 0;
        break;
    }
    case Sys::PS_UPDATE:
        m_gui.Update(services.GetUpdateTime());
        // m_leaveScreen limits the request to one per visit, however often back is released before
        // the movie answers.
        if (services.IsBackReleased() && !m_leaveScreen)
        {
            m_gui.LeaveScreen();
            m_leaveScreen = 1;
        }
        break;
    case Sys::PS_LEAVE:
        m_leaveScreen = 0;
        m_gui.Unsubscribe(m_delegateBack);
        m_gui.SetVisible(0);
        break;
    default:
        break;
    }
}

void BonusMenu::StateUnloading(Sys::ProcessState ps)
{
    if (ps != Sys::PS_ENTER)
        return;
    const int changed = m_gui.HasDataChanged();
    m_gui.BeginUnload();
    if (changed)
        ScreenServices::Get().GetSaveGame().BeginSave();
}

void BonusMenu::StateQuit(Sys::ProcessState) {}
} // namespace Game
