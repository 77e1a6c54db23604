// The more-or-less game's heads-up display on "GUI_Mehroderweniger.gfx": the quiz display plus
// the box the collections pour into, the two answer hints under the item pictures of the
// result, and the queries of where the movie has those boxes. The movie reports with
// "QuizBoxVisible" when its box has finished opening or closing. Main thread only.
#pragma once

#include "Game_QuizGameGui.h"

#include "Sys_WeakPtr.h"

#include <string>

namespace Game
{
class MoreOrLessGui : public QuizGameGui
{
public:
    // A box of the movie, asked for by its base name ("_root.get<name>X" and so on).
    class Helper
    {
    public:
        Helper(WeakPtr<MoreOrLessGui> parent, const char* posBase) : m_parent(parent), m_posBase(posBase) {}
        // The box in screen pixels: top-left corner and size. A value the movie does not
        // answer with a number counts as 0.
        void GetPosAndSize(int& x, int& y, unsigned& width, unsigned& height);
        const char* GetName() const { return m_posBase; }

    private:
        WeakPtr<MoreOrLessGui> m_parent;
        const char* m_posBase;
    };

    // Largest box coordinate or size taken from the movie; the stage is 1280 x 720.
    static constexpr double MAX_BOX_VALUE = 100000.0;
    static constexpr const char* MOVIE = "GUI_Mehroderweniger.gfx";

    explicit MoreOrLessGui(void* owner);
    ~MoreOrLessGui() override;

    void SetBoxVisible(int visible);
    void SetAnswerHelpersVisible(int visible);
    // A null text is sent as an empty one.
    void SetAnswerHelper1Text(const char* text);
    void SetAnswerHelper2Text(const char* text);

    Helper& GetAnswerHelper1() { return m_answerHelper1; }
    Helper& GetAnswerHelper2() { return m_answerHelper2; }
    Helper& GetBoxHelper() { return m_boxHelper; }

    // The movie's answer to "_root.get<box><what>", within [0, MAX_BOX_VALUE].
    double Query(const char* box, const char* what);

private:
    Helper m_answerHelper1;
    Helper m_answerHelper2;
    Helper m_boxHelper;
};
} // namespace Game
