// The technical-terms game's heads-up display on "GUI_Fachwoerter.gfx": the quiz display
// unchanged. When its load ends the question and the whole display are hidden until the host
// shows them. Main thread only.
#pragma once

#include "Game_QuizGameGui.h"

#include "Sys_WeakPtr.h"

namespace Game
{
class Term;

class TermGui : public QuizGameGui
{
public:
    explicit TermGui(WeakPtr<Term> miniGame);
    ~TermGui() override;

protected:
    void BeginLoadImpl() override;
    void EndLoadImpl() override;
    void BeginUnloadImpl() override;

private:
    // The owning game; never dereferenced here.
    WeakPtr<Term> m_miniGame;
};
} // namespace Game
