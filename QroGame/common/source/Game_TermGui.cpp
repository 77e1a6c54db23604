/*
 * Gives the quiz display its own movie before the base class starts loading, then hides it after
 * loading and again when unloading begins.
 */
#include "Game_TermGui.h"

namespace Game
{
TermGui::TermGui(WeakPtr<Term> miniGame) : QuizGameGui(static_cast<Term*>(miniGame)), m_miniGame(miniGame) {}

TermGui::~TermGui() {}

void TermGui::BeginLoadImpl()
{
    Init("GUI_Fachwoerter.gfx", "Scaleform");
    QuizGameGui::BeginLoadImpl();
}

void TermGui::EndLoadImpl()
{
    QuizGameGui::EndLoadImpl();
    SetQuestionVisible(0);
    SetVisible(0);
}

void TermGui::BeginUnloadImpl()
{
    SetVisible(0);
    QuizGameGui::BeginUnloadImpl();
}
} // namespace Game
