// The flag quiz's heads-up display on "GUI_Flaggen.gfx": the quiz display unchanged. When its
// load ends the question and the whole display are hidden until the game shows them. Main
// thread only.
#pragma once

#include "Game_QuizGameGui.h"

#include "Sys_WeakPtr.h"

namespace Game
{
class Flags;

class FlagsGui : public QuizGameGui
{
public:
    explicit FlagsGui(WeakPtr<Game::Flags> miniGame);
    ~FlagsGui() override;

protected:
    void BeginLoadImpl() override;
    void EndLoadImpl() override;
    void BeginUnloadImpl() override;

private:
    // The owning game; never dereferenced here.
    WeakPtr<Game::Flags> m_miniGame;
};
} // namespace Game
