// The reaction wall's heads-up display on "GUI_Reaktion.gfx": the minigame display plus the
// current player's time, the time left and the best time with its holder. Main thread only.
#pragma once

#include "Game_MiniGameBaseGui.h"

#include <string>

namespace Game
{
class ReactionGui : public MiniGameBaseGui
{
public:
    explicit ReactionGui(void* parent);
    ~ReactionGui() override;

    void ShowPlayerTime(bool on);
    void ShowTimeLeft(bool on);
    void ShowBestPlayer(bool on);
    void SetBestPlayerName(const char* text);
    void SetBestPlayerTime(const char* text);
    void SetPlayerTime(const char* text);
    void SetTimeLeft(const char* text);

    // "mm:ss:hh" of `seconds`; with `clampNegative` a negative seconds or hundredths part shows 0.
    static std::string FormatTime(float seconds, bool clampNegative);
};
} // namespace Game
