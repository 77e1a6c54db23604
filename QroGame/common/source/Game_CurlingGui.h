// The curling game's heads-up display on "GUI_Curling.gfx": the minigame display plus the power
// and spin bars, the locked-spin arrow and the on-screen OK button that confirms the aim.
// Main thread only.
#pragma once

#include "Game_MiniGameBaseGui.h"

namespace Game
{
class CurlingGui : public MiniGameBaseGui
{
public:
    explicit CurlingGui(void* parent);
    ~CurlingGui() override;

    void ShowBar(bool show);
    // 0..100.
    void SetStrength(unsigned int strength);
    // 0 for no spin, else 1..99 with 50 in the middle.
    void SetRotation(unsigned int rotation);
    void ShowLockedArrow(bool show);
    void ShowButton(bool show);
    bool ButtonVisible() const { return m_buttonVisible != 0; }
    // True once for each "OK" the movie reported.
    bool ButtonAimCompleteReleased();

    void Callback(const char* methodName, const GFxValue* args, unsigned int argCount) override;

private:
    int m_buttonAimCompleteReleased;
    int m_buttonVisible;
};
} // namespace Game
