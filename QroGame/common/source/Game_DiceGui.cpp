/*
 * Passes dice game events on to the Flash movie: each method fetches the movie view and invokes
 * one function under _root, with the player's slot as first argument where a single player is
 * concerned.
 */
#include "Game_DiceGui.h"

#include "Base_GFx_MovieView.h"

namespace Game
{
namespace
{
unsigned int DiceSlot(unsigned long player)
{
    // Index 0 gives slot 1 and index 3 gives slot 4.
    return static_cast<unsigned int>(player + 1);
}
} // namespace

DiceGui::DiceGui(void* parent) : MiniGameBaseGui(parent)
{
    Init("GUI_Wuerfeln.gfx", "Scaleform");
}

DiceGui::~DiceGui() {}

void DiceGui::BadSix(unsigned long player)
{
    // Without a movie view the call is dropped, not queued, so the movie never learns of it; the
    // methods below behave the same way.
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.badSix", nullptr, DiceSlot(player));
}

void DiceGui::AddDice(unsigned long player, unsigned int face)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.addDice", nullptr, DiceSlot(player), face);
}

void DiceGui::ShowDices(unsigned long player, bool show)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.showDices", nullptr, DiceSlot(player), show);
}

void DiceGui::SaveDices(unsigned long player)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.saveDices", nullptr, DiceSlot(player));
}

void DiceGui::InitAllDices()
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.initAllDices", nullptr);
}

void DiceGui::ShowControls(bool show, bool canSave)
{
    // The movie function gets both flags by position: show first, then canSave.
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.showControls", nullptr, show, canSave);
}

void DiceGui::CommitArmageddon()
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.commitArmageddon", nullptr);
}
} // namespace Game
