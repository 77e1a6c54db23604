/*
 * Connects the pregame Flash movie with the game. InitScreen passes the page setup to the movie
 * and clears the start requests; the movie answers through Callback, which either records a start
 * request in two flags or calls the owner directly. Both start commands first store the controller
 * choice in the options.
 */
#include "Game_MiniGamePregameGui.h"

#include "Game_MiniGameServices.h"
#include "Game_Options.h"

#include "Base_GFx_MovieView.h"

#include <cmath>
#include <cstring>

namespace Game
{
MiniGamePregameGui::MiniGamePregameGui(Owner* owner)
    : BaseGui(owner), m_owner(owner), m_startGame(0), m_startTestGame(0)
{
    Init("GUI_Pregame.gfx", "Scaleform");
}

MiniGamePregameGui::~MiniGamePregameGui() {}

void MiniGamePregameGui::InitScreen(u32 gameId, u32 page, u32 gameMode, u32 controlMode, int useOnlyOneRemote)
{
    // The one-remote option counts only in CM_MULTIPLE_CONTROLS; any other control mode reaches
    // the movie unchanged.
    const u32 controller =
        useOnlyOneRemote && controlMode == CM_MULTIPLE_CONTROLS ? CONTROLLER_ONE_REMOTE : controlMode;
    if (Base::GFx::MovieView* view = GetMoveview())
    {
        view->Invoke("_root.initScreen", nullptr, gameId, page, gameMode, controller);
        if (!MiniGameServices::Get().IsSaveEnabled())
            view->Invoke("_root.saveNotReady", nullptr, false);
    }
    // Cleared even without a movie, so a request from an earlier screen cannot carry over.
    m_startGame = 0;
    m_startTestGame = 0;
}

void MiniGamePregameGui::SetGetReady()
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.setGetReady", nullptr);
}

void MiniGamePregameGui::GoBack()
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.goBack", nullptr);
}

// Returns false for a missing or non-numeric first argument, and the caller then ignores the start
// command. Missing options do not count as failure: the choice is not stored, but the start goes
// ahead.
bool MiniGamePregameGui::ApplyControllerChoice(const GFxValue* args, unsigned int argCount)
{
    if (!args || argCount < 1 || !args[0].IsNumber())
        return false;
    // Truncated as an integer conversion would, without its undefined cases.
    const bool oneRemote = std::trunc(args[0].GetNumber()) == static_cast<double>(CONTROLLER_ONE_REMOTE);
    if (Options* options = MiniGameServices::Get().GetOptions())
        options->SetUseOnlyOneController(oneRemote ? 1 : 0);
    return true;
}

void MiniGamePregameGui::Callback(const char* methodName, const GFxValue* args, unsigned int argCount)
{
    if (methodName)
    {
        if (!std::strcmp(methodName, "start"))
        {
            if (ApplyControllerChoice(args, argCount))
            {
                m_startGame = 1;
                m_startTestGame = 0;
            }
        }
        else if (!std::strcmp(methodName, "probespiel"))
        {
            if (ApplyControllerChoice(args, argCount))
            {
                // A test game sets both flags, so m_startGame alone does not tell the two kinds of
                // start apart.
                m_startGame = 1;
                m_startTestGame = 1;
            }
        }
        else if (!std::strcmp(methodName, "weiter"))
        {
            if (m_owner)
                m_owner->ContinueGame();
        }
        else if (!std::strcmp(methodName, "abbrechen"))
        {
            if (m_owner)
                m_owner->QuitGame();
        }
    }
    // Runs for every callback, including null names and handled commands. The owner must therefore
    // not destroy this object inside ContinueGame or QuitGame.
    BaseGui::Callback(methodName, args, argCount);
}
} // namespace Game
