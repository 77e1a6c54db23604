// The one shared popup screen, drawn above all other screens: message boxes with or without
// two buttons and a separate confirm button. The screen stays visible; each popup is shown and
// hidden through the movie's ActionScript functions. Main thread only.
#pragma once

#include "Game_BaseGui.h"

#include "Sys_Bitfield.h"

namespace Game
{
class Popups : public BaseGui
{
public:
    static constexpr unsigned char DEPTH = 192; // above the default depth 127 of the other screens

    Popups();
    ~Popups() override;

    // Each show resets the selection. The popup without buttons is shown at most once: a
    // second show while it is up is ignored.
    void ShowNoButtonPopup(const char* text);
    void ShowSmallNoButtonPopup(const char* text);
    void ShowSmallButtonPopup(const char* text, const char* button1, const char* button2);
    void ShowBigButtonPopup(const char* text, const char* button1, const char* button2);
    // Each hide lets the movie process it at once (an advance by 0 s).
    void HideNoButtonPopup();
    void HideSmallNoButtonPopup();
    void HideSmallButtonPopup();
    void HideBigButtonPopup();
    void ShowConfirmButton();
    void HideConfirmButton();

    // The pressed button stays selected until the next show; hiding keeps it.
    bool IsFirstChoiceSelected() const { return m_selection == 1; }
    bool IsSecondChoiceSelected() const { return m_selection == 2; }

protected:
    // The base's, then the delegates and the depth.
    void EndLoadImpl() override;
    // Hides the screen and unsubscribes, then the base's.
    void BeginUnloadImpl() override;

private:
    enum Flag
    {
        FLAG_CONFIRM_BUTTON = 0, // the confirm button is shown
        FLAG_NO_BUTTON_POPUP = 1 // the popup without buttons is shown
    };

    u32 onButton1Press(void* payload) const;
    u32 onButton2Press(void* payload) const;
    // The movie call after a hide, then the advance by 0 s.
    void InvokeHide(const char* path);

    Delegate<Popups> m_delegateButton1;
    Delegate<Popups> m_delegateButton2;
    // Written by the delegates' const member functions.
    mutable unsigned int m_selection;
    Sys::Bitfield<unsigned long> m_flags;
    bool m_subscribed;
};
} // namespace Game
