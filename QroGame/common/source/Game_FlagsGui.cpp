/*
 * Names the movie before the base starts loading, hides question and display once it has loaded,
 * and hides the display again before the base unloads it.
 */
#include "Game_FlagsGui.h"

namespace Game
{
FlagsGui::FlagsGui(WeakPtr<Game::Flags> miniGame)
    : QuizGameGui(static_cast<Game::Flags*>(miniGame)), m_miniGame(miniGame)
{
}

FlagsGui::~FlagsGui() {}

void FlagsGui::BeginLoadImpl()
{
    Init("GUI_Flaggen.gfx", "Scaleform");
    QuizGameGui::BeginLoadImpl();
}

void FlagsGui::EndLoadImpl()
{
    QuizGameGui::EndLoadImpl();
    SetQuestionVisible(0);
    SetVisible(0);
}

void FlagsGui::BeginUnloadImpl()
{
    SetVisible(0);
    QuizGameGui::BeginUnloadImpl();
}
} // namespace Game
