// A contestant: a character with a number, a colour and three lose and three win voice sounds.
#pragma once

#include "Game_Character.h"

#include "Base_AudioManager.h"
#include "Base_Sound.h"

#include <cstdint>
#include <string>

namespace Game
{
class CharacterCandidate : public Character
{
public:
    // The 46 animation slots of every candidate; slot 0 is standing idle.
    enum CandidateAnimation
    {
        ANIMATION_SIT_WON_ROUND = 1,
        ANIMATION_SIT_WON_GAME = 2,
        ANIMATION_SIT_IDLE = 3,
        ANIMATION_SIT_LOST_ROUND = 4,
        ANIMATION_SIT_LOST_GAME = 5,
        ANIMATION_SIT_BUZZ = 6,
        ANIMATION_SIT_MILKING = 7,
        ANIMATION_STAND_WON_SHOW = 8,
        ANIMATION_STAND_LOST_SHOW = 9,
        ANIMATION_STAND_WON_SHOW_LOOP = 10,
        ANIMATION_STAND_LOST_SHOW_LOOP = 11,
        ANIMATION_STAND_WON_GAME = 12,
        ANIMATION_STAND_LOST_GAME = 13,
        ANIMATION_STAND_CHOSEN = 14,
        ANIMATION_SAWING_IDLE = 15,
        ANIMATION_SAWING_PLACE_SAW = 16,
        ANIMATION_SAWING_DISPLACE_SAW = 17,
        ANIMATION_SAWING_REPLACE_SAW = 18,
        ANIMATION_SAWING1_FORW = 19,
        ANIMATION_SAWING1_BACW = 20,
        ANIMATION_SAWING2_FORW = 21,
        ANIMATION_SAWING2_BACW = 22,
        ANIMATION_SAWING3_FORW = 23,
        ANIMATION_SAWING3_BACW = 24,
        ANIMATION_SAWING4_FORW = 25,
        ANIMATION_SAWING4_BACW = 26,
        ANIMATION_SAWING5_FORW = 27,
        ANIMATION_SAWING5_BACW = 28,
        ANIMATION_SAWING6_FORW = 29,
        ANIMATION_SAWING6_BACW = 30,
        ANIMATION_PLUMBER_IDLE = 31,
        ANIMATION_PLUMBER_START = 32,
        ANIMATION_PLUMBER_LOOP = 33,
        ANIMATION_PLUMBER_END = 34,
        ANIMATION_MINIGOLF_IDLE = 35,
        ANIMATION_MINIGOLF_FLAKE_A = 36,
        ANIMATION_MINIGOLF_FLAKE_B = 37,
        ANIMATION_CURLING_CROUCH = 38,
        ANIMATION_CURLING_TRY = 39,
        ANIMATION_CURLING_PUSH = 40,
        ANIMATION_CURLING_PUSH_IDLE = 41,
        ANIMATION_CURLING_THROW_END = 42,
        ANIMATION_CURLING_THROW_LOOP = 43,
        ANIMATION_CURLING_THROW_LOOP_END = 44,
        ANIMATION_CURLING_THROW_START = 45,
        MAX_CANDIDATE_ANIMATION = 46
    };

    static constexpr int NUM_VOICE_SOUNDS = 3;

    // `createSlots`: creates the 46 empty animation slots.
    CharacterCandidate(const std::string& displayName, std::uint8_t number, ColorIndex color,
                       const std::string& meshName, int createSlots);
    // Unloads the character and quits the sounds (blocking) when needed.
    ~CharacterCandidate() override;

    // The audio manager that plays the voices; given before LoadSounds.
    void SetAudioManager(WeakPtr<Base::AudioManager> audioManager) { m_audioManager = audioManager; }

    // Starts the background loads of the three lose and then the three win sounds.
    void LoadSounds();
    bool SoundsLoaded();
    // Quits (not blocking) every sound that is not unloaded, those still loading included.
    void UnloadSounds();
    bool SoundsUnloaded();
    // One of the three, chosen by the console's 15-bit rand modulo 3.
    Base::Sound& GetLostSound();
    Base::Sound& GetWonSound();
    // Names of the voice files, i = 1..3.
    std::string GetLostSoundName(int i) const;
    std::string GetWonSoundName(int i) const;

    std::uint8_t GetNumber() const { return m_number; }
    ColorIndex GetColor() const { return m_defaultColor; }
    // The mesh name up to its first "."; empty when it has none.
    const std::string& GetPrefix() const { return m_prefix; }

protected:
    // The character's, then UnloadSounds.
    void BeginUnloadImpl() override;
    void EndUnloadImpl() override;
    // The character's and SoundsUnloaded.
    bool IsUnloadedImpl() override;

private:
    std::uint8_t m_number;
    ColorIndex m_defaultColor;
    Base::Sound m_sfxLost[NUM_VOICE_SOUNDS];
    Base::Sound m_sfxWon[NUM_VOICE_SOUNDS];
    std::string m_prefix;
    WeakPtr<Base::AudioManager> m_audioManager;
};
} // namespace Game
