// The minigolf's heads-up display on "GUI_Putten.gfx": the minigame display plus the power bar,
// shown and hidden at most once a second, and the three ball symbols of a turn. Main thread only.
#pragma once

#include "Game_MiniGameBaseGui.h"

namespace Game
{
class MiniGolfGui : public MiniGameBaseGui
{
public:
    // The bar changes at most this often.
    static constexpr float BAR_LOCK_TIME = 1.0f;

    explicit MiniGolfGui(void* parent);
    ~MiniGolfGui() override;

    // The wish; the movie follows in Update once the lock-out time has passed.
    void ShowBar(bool show);
    void Update(float seconds) override;
    void ShowBalls();
    // The number of balls left after a stroke.
    void HideBall(unsigned int left);
    // 0 to 100.
    void SetStrength(unsigned int value);

    bool IsBarShown() const { return m_ranzIsVisible != 0; }

private:
    int m_ranzIsVisible;
    int m_show;
    float m_timer;
};
} // namespace Game
