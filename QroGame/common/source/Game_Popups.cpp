/*
 * Shows and hides message boxes by calling ActionScript functions of one movie, and records which
 * of two buttons was pressed. The result is polled: a show clears the selection, a button delegate
 * later stores 1 or 2, and the caller reads it through the choice queries. The delegates are
 * connected from the end of loading to the start of unloading. Two flag bits remember whether the
 * large buttonless popup and the confirm button are up, so that repeated calls do not reach the
 * movie again.
 */
#include "Game_Popups.h"

#include "Base_GFx_MovieView.h"

namespace Game
{
Popups::Popups()
    : BaseGui(nullptr), m_delegateButton1("button1", *this, &Popups::onButton1Press),
      m_delegateButton2("button2", *this, &Popups::onButton2Press), m_selection(0), m_flags(0),
      m_subscribed(false)
{
    Init("GUI_Popups.gfx", "Scaleform");
}

Popups::~Popups()
{
    // Covers destruction without a preceding unload; after BeginUnloadImpl the flag is false and
    // nothing is unsubscribed twice.
    if (m_subscribed)
    {
        Unsubscribe(m_delegateButton1);
        Unsubscribe(m_delegateButton2);
    }
}

void Popups::EndLoadImpl()
{
    BaseGui::EndLoadImpl();
    // Subscribing waits until the base has finished its own part of the load, and the flag records
    // it for the unload and the destructor.
    Subscribe(m_delegateButton1);
    Subscribe(m_delegateButton2);
    m_subscribed = true;
    if (Base::GFx::MovieView* view = GetMoveview())
        view->SetZOrder(DEPTH);
}

void Popups::BeginUnloadImpl()
{
    SetVisible(0);
    if (m_subscribed)
    {
        Unsubscribe(m_delegateButton1);
        Unsubscribe(m_delegateButton2);
        m_subscribed = false;
    }
    BaseGui::BeginUnloadImpl();
}

u32 Popups::onButton1Press(void* payload) const
{
    (void)payload;
    // Only the choice is recorded; the popup stays up until the caller hides it.
    m_selection = 1;
    return 0;
}

u32 Popups::onButton2Press(void* payload) const
{
    (void)payload;
    m_selection = 2;
    return 0;
}

void Popups::ShowNoButtonPopup(const char* text)
{
    // The test comes before the reset, so an ignored second show also leaves the selection as it
    // was.
    if (m_flags.GetBit(FLAG_NO_BUTTON_POPUP))
        return;
    m_selection = 0;
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.showNoButtonPopup", nullptr, text);
    m_flags.SetBit(FLAG_NO_BUTTON_POPUP);
}

void Popups::ShowSmallNoButtonPopup(const char* text)
{
    m_selection = 0;
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.showSmallNoButtonPopup", nullptr, text);
}

void Popups::ShowSmallButtonPopup(const char* text, const char* button1, const char* button2)
{
    m_selection = 0;
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.showSmallButtonPopup", nullptr, text, button1, button2);
}

void Popups::ShowBigButtonPopup(const char* text, const char* button1, const char* button2)
{
    m_selection = 0;
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.showBigButtonPopup", nullptr, text, button1, button2);
}

void Popups::InvokeHide(const char* path)
{
    if (Base::GFx::MovieView* view = GetMoveview())
    {
        view->Invoke(path, nullptr);
        // Advancing by zero seconds makes the movie act on the hide now without moving its
        // animations forward in time.
        view->Update(0.0f);
    }
}

void Popups::HideNoButtonPopup()
{
    if (!m_flags.GetBit(FLAG_NO_BUTTON_POPUP))
        return;
    InvokeHide("_root.hideNoButtonPopup");
    m_flags.ClearBit(FLAG_NO_BUTTON_POPUP);
}

void Popups::HideSmallNoButtonPopup()
{
    InvokeHide("_root.hideSmallNoButtonPopup");
}

void Popups::HideSmallButtonPopup()
{
    InvokeHide("_root.hideSmallButtonPopup");
}

void Popups::HideBigButtonPopup()
{
    InvokeHide("_root.hideBigButtonPopup");
}

void Popups::ShowConfirmButton()
{
    // The flag lets a caller ask for the button every frame while the movie is invoked once per
    // change.
    if (m_flags.GetBit(FLAG_CONFIRM_BUTTON))
        return;
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.showButton", nullptr);
    m_flags.SetBit(FLAG_CONFIRM_BUTTON);
}

void Popups::HideConfirmButton()
{
    if (!m_flags.GetBit(FLAG_CONFIRM_BUTTON))
        return;
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.hideButton", nullptr);
    m_flags.ClearBit(FLAG_CONFIRM_BUTTON);
}
} // namespace Game
