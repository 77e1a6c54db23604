// The heads-up display of the where-is-what game on "GUI_Woliegtwas.gfx": the quiz display plus
// the map box the map surface is laid into, the OK button, four pins and the marker of the real
// place. Pin and marker positions are stage units relative to the map box. Each call reaches the
// movie only when the state changes. Main thread only.
#pragma once

#include "Game_QuizGameGui.h"

#include "Sys_Bitfield.h"
#include "Sys_WeakPtr.h"

namespace Game
{
class WheresWhat;

class WheresWhatGui : public QuizGameGui
{
public:
    enum Flag
    {
        F_HELPER_VISIBLE = 0,
        F_OK_BUTTON_VISIBLE = 1,
        F_EARTHQUAKE_VISIBLE = 2
    };

    struct PinState
    {
        int x = 0;
        int y = 0;
        unsigned int color = 0;
        int enabled = 0;
    };

    // Largest box coordinate or size taken from the movie; the stage is 1280 x 720.
    static constexpr double MAX_BOX_VALUE = 100000.0;

    WheresWhatGui();
    ~WheresWhatGui() override;

    void SetMiniGame(WeakPtr<WheresWhat> miniGame) { m_miniGame = miniGame; }

    void SetHelperVisible(int visible);
    int GetHelperVisible() const { return m_flags.GetBit(F_HELPER_VISIBLE); }
    void SetOkButtonEnabled(int enabled);
    int GetOkButtonEnabled() const { return m_flags.GetBit(F_OK_BUTTON_VISIBLE); }
    void SetPinEnabled(unsigned int player, int enabled);
    void SetPinPosition(unsigned int player, int x, int y);
    void SetPinColor(unsigned int player, unsigned int colour);
    void AnimatePin(unsigned int player);
    void SetEarthquakePosition(int x, int y);
    void SetEarthquakeEnabled(int enabled);
    // Pins 1 to 4 are all taken off the map.
    void ResetPins();
    // The map box as the movie reports it (its centre and size), as top left and size. A value
    // the movie does not answer with a number counts as 0.
    void GetHelperPosAndSize(int& x, int& y, unsigned& width, unsigned& height);

    PinState GetPinState(unsigned int player) const { return player < 4 ? m_pinStates[player] : PinState(); }

private:
    // The movie's answer to a query, as a number within [0, MAX_BOX_VALUE].
    double Query(const char* path);
    void SendPin(unsigned int player, int enabled);

    Sys::Bitfield<unsigned long> m_flags;
    WeakPtr<WheresWhat> m_miniGame;
    int m_earthquakeX;
    int m_earthquakeY;
    PinState m_pinStates[4];
};
} // namespace Game
