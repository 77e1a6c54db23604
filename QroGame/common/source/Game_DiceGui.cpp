#include "Game_DiceGui.h"

#include "Base_GFx_MovieView.h"

namespace Game
{
namespace
{
unsigned int Slot(unsigned long player)
{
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
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.badSix", nullptr, Slot(player));
}

void DiceGui::AddDice(unsigned long player, unsigned int face)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.addDice", nullptr, Slot(player), face);
}

void DiceGui::ShowDices(unsigned long player, bool show)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.showDices", nullptr, Slot(player), show);
}

void DiceGui::SaveDices(unsigned long player)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.saveDices", nullptr, Slot(player));
}

void DiceGui::InitAllDices()
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.initAllDices", nullptr);
}

void DiceGui::ShowControls(bool show, bool canSave)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.showControls", nullptr, show, canSave);
}

void DiceGui::CommitArmageddon()
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.commitArmageddon", nullptr);
}
} // namespace Game
