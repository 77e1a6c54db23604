/*
 * Loads the menu movie, shows it and turns its button events into one stored selection. A state
 * machine with two states drives this: the first starts the load and is left once the gui reports
 * it is loaded, the second listens to the movie until the machine is quit. Each delegate ties a
 * movie event to a handler that calls SetSelection. A selection causes no change of state here;
 * the owner has to poll for it and call Quit.
 */
#include "Game_MainmenuState.h"

#include "Game_Options.h"
#include "Game_PlayerManager.h"
#include "Game_ScreenServices.h"

namespace Game
{
MainmenuState::MainmenuState()
    : m_selection(SELECTION_NONE), m_moneyValueWasSet(0), m_gui(this),
      m_delegateDuel("StartScreenDuell", *this, &MainmenuState::OnGUISelectDuel),
      m_delegateParty("StartScreenParty", *this, &MainmenuState::OnGUISelectParty),
      m_delegateArena("StartScreenArena", *this, &MainmenuState::OnGUISelectArena),
      m_delegateBonus("StartScreenBonus", *this, &MainmenuState::OnGUISelectBonus),
      m_delegateOptions("StartScreenOptions", *this, &MainmenuState::OnGUISelectOptions),
      m_delegateQuit("Exit", *this, &MainmenuState::OnGUISelectQuit)
{
    InitStatemachine(S_LOADING);
}

MainmenuState::~MainmenuState() {}

const MainmenuState::Definition& MainmenuState::GetStatemachineDefinition()
{
    // The rows are indexed by the State values, so their order must follow the enum. StateMainmenu
    // has no transitions and is left only from outside.
    static const Definition definition = {
        "Game::MainmenuState",
        {{&MainmenuState::StateLoading, {{&MainmenuState::TransitionMiniGameLoaded, S_MAINMENU}}},
         {&MainmenuState::StateMainmenu, {}}}};
    return definition;
}

void MainmenuState::Init()
{
    // Clears the choice of the last visit, which would otherwise count as valid at once.
    m_selection = SELECTION_NONE;
    InitStatemachine(S_LOADING);
}

void MainmenuState::Update()
{
    UpdateStatemachine();
}

void MainmenuState::Quit()
{
    QuitStatemachine();
}

void MainmenuState::SetSelection(int selection) const
{
    // The cast needs the first three Selection values to equal those of GameMode. SELECTION_ARENA
    // (2) sets a mode, while SELECTION_OPTIONS (3) leaves the stored mode alone.
    if (selection >= SELECTION_DUEL && selection <= SELECTION_ARENA)
        ScreenServices::Get().GetOptions().SetGameMode(static_cast<GameMode>(selection));
    m_selection = selection;
}

// The argument is ignored in these handlers, as the event name alone tells which choice was made.
u32 MainmenuState::OnGUISelectDuel(void*) const
{
    SetSelection(SELECTION_DUEL);
    return 1;
}

u32 MainmenuState::OnGUISelectParty(void*) const
{
    SetSelection(SELECTION_PARTY);
    return 1;
}

u32 MainmenuState::OnGUISelectArena(void*) const
{
    SetSelection(SELECTION_ARENA);
    return 1;
}

u32 MainmenuState::OnGUISelectOptions(void*) const
{
    SetSelection(SELECTION_OPTIONS);
    return 1;
}

u32 MainmenuState::OnGUISelectBonus(void*) const
{
    SetSelection(SELECTION_BONUS);
    return 1;
}

u32 MainmenuState::OnGUISelectQuit(void*) const
{
    SetSelection(SELECTION_EXIT);
    return 1;
}

void MainmenuState::StateLoading(Sys::ProcessState ps)
{
    // Loading is started once on entry; after that TransitionMiniGameLoaded polls for its end.
    if (ps == Sys::PS_ENTER)
        m_gui.BeginLoad();
}

void MainmenuState::StateMainmenu(Sys::ProcessState ps)
{
    ScreenServices& services = ScreenServices::Get();
    switch (ps)
    {
    case Sys::PS_ENTER:
        m_gui.Subscribe(m_delegateDuel);
        m_gui.Subscribe(m_delegateParty);
        m_gui.Subscribe(m_delegateArena);
        m_gui.Subscribe(m_delegateBonus);
        m_gui.Subscribe(m_delegateOptions);
        m_gui.Subscribe(m_delegateQuit);
        m_gui.SetVisible(1);
        services.GetPlayerManager().EnableSinglePointer(0);
        // The freshly loaded movie has no values yet, so they must be sent again on each entry.
        m_moneyValueWasSet = 0;
        break;
    case Sys::PS_UPDATE:
        // Tried on each update until the movie accepts the call, then not again during this visit.
        if (!m_moneyValueWasSet)
        {
            const Options& options = services.GetOptions();
            m_moneyValueWasSet =
                m_gui.SetMoneyValues(options.GetJackpot(), options.GetSaveData().money) ? 1 : 0;
        }
        m_gui.Update(services.GetUpdateTime());
        break;
    case Sys::PS_LEAVE:
        // The delegates are taken off before Unload, in step with the subscriptions made on entry.
        m_gui.Unsubscribe(m_delegateDuel);
        m_gui.Unsubscribe(m_delegateParty);
        m_gui.Unsubscribe(m_delegateArena);
        m_gui.Unsubscribe(m_delegateBonus);
        m_gui.Unsubscribe(m_delegateOptions);
        m_gui.Unsubscribe(m_delegateQuit);
        m_gui.SetVisible(0);
        m_gui.Unload();
        break;
    default:
        break;
    }
}
} // namespace Game
