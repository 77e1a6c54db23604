/*
 * Drives the movie's quiz box and answer hints through calls into its script, and reads back where
 * those boxes are. The setters pass one value each and do nothing while there is no movie view.
 * For the way back, a Helper holds the display and a box's base name; its GetPosAndSize gets four
 * numbers through Query, has them converted to screen pixels and turns the centre into the
 * top-left corner.
 */
#include "Game_MoreOrLessGui.h"

#include "Game_MiniGameServices.h"

#include "Base_GFx_MovieView.h"

#include "Sys_Debug.h"

#include <cstdio>

namespace Game
{
MoreOrLessGui::MoreOrLessGui(void* owner)
    : QuizGameGui(owner), m_answerHelper1(this, "AnswerHelper1"), m_answerHelper2(this, "AnswerHelper2"),
      m_boxHelper(this, "Box")
{
    Init(MOVIE, "Scaleform");
}

MoreOrLessGui::~MoreOrLessGui() {}

void MoreOrLessGui::SetBoxVisible(int visible)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.showQuizBox", nullptr, visible != 0);
}

void MoreOrLessGui::SetAnswerHelpersVisible(int visible)
{
    SYS_TRACE(Sys::Debug::CHANNEL_ALL, "_root.showAnswerHints(%s)\n", visible ? "true" : "false");
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.showAnswerHints", nullptr, visible != 0);
}

void MoreOrLessGui::SetAnswerHelper1Text(const char* text)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.setAnswer1Text", nullptr, text ? text : "");
}

void MoreOrLessGui::SetAnswerHelper2Text(const char* text)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.setAnswer2Text", nullptr, text ? text : "");
}

double MoreOrLessGui::Query(const char* box, const char* what)
{
    Base::GFx::MovieView* view = GetMoveview();
    char path[96];
    // The box "Box" and the value "Width" give "_root.getBoxWidth".
    std::snprintf(path, sizeof path, "_root.%s%s%s", "get", box, what);
    GFxValue result;
    if (!view || !view->Invoke(path, &result) || !result.IsNumber())
        return 0.0;
    // Kept where the conversion to an integer is defined (not a number becomes 0).
    const double value = result.GetNumber();
    // A negative answer becomes 0 too, so GetPosAndSize can convert the result to unsigned.
    return value > 0.0 ? (value < MAX_BOX_VALUE ? value : MAX_BOX_VALUE) : 0.0;
}

void MoreOrLessGui::Helper::GetPosAndSize(int& x, int& y, unsigned& width, unsigned& height)
{
    x = static_cast<int>(static_cast<unsigned>(m_parent->Query(m_posBase, "X")));
    y = static_cast<int>(static_cast<unsigned>(m_parent->Query(m_posBase, "Y")));
    width = static_cast<unsigned>(m_parent->Query(m_posBase, "Width"));
    height = static_cast<unsigned>(m_parent->Query(m_posBase, "Height"));
    // Converted before the centre is shifted, so that half the size is in screen pixels: a
    // converted centre of 400 and width of 301 give the left edge 250.
    MiniGameServices::Get().ConvertScaleformToScreen(x, y, width, height);
    // The movie gives the centre.
    x -= static_cast<int>(width / 2);
    y -= static_cast<int>(height / 2);
}
} // namespace Game
