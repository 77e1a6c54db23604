// Turns the results of a round or turn into won and lost animations of the players' characters,
// and plays the studio audience's applause and murmur. The minigame flow resets it when a try
// starts and asks it to update the players and the audience when it shows results; the studio
// runs its applause timer every frame.
//
// Threads: main thread only.
#pragma once

#include "Game_CharacterCandidate.h"
#include "Game_MiniGameQueries.h"

#include "os/os_types.h"

namespace Game
{
class Character;

class CharacterAnimationManager
{
public:
    enum AudienceBehavior
    {
        AUDIENCE_NONE = 0,
        AUDIENCE_APPLAUSE = 1,
        AUDIENCE_MURMUR = 2,
        MAX_AUDIENCE_BEHAVIOR = 3
    };

    // The studio's three audience sounds.
    enum AudienceSound
    {
        SOUND_APPLAUSE_MEDIUM = 0,
        SOUND_APPLAUSE_HEAVY = 1,
        SOUND_MURMUR = 2
    };

    static constexpr u32 NO_HANDLE = 0xFFFFFFFFu;
    static constexpr unsigned long MAX_PLAYERS = 4;
    // Applause keeps the audience going this much longer than its sound.
    static constexpr float APPLAUSE_TAIL = 0.2f;

    // What the manager uses around it: the players' characters, the studio's sounds and the
    // frame time. The game core's player manager, studio state and frame time by default.
    class Environment
    {
    public:
        virtual ~Environment() {}
        // Null when the slot has no character.
        virtual Character* GetPlayerCharacter(unsigned long slot) = 0;
        // The channel handle, or NO_HANDLE when nothing started.
        virtual u32 PlaySound(AudienceSound sound) = 0;
        virtual int IsSoundPlaying(AudienceSound sound, u32 handle) = 0;
        virtual float GetSoundLength(AudienceSound sound) = 0;
        virtual float GetFrameTime() = 0;
    };

    CharacterAnimationManager();

    // Null: the game core's.
    void SetEnvironment(Environment* environment) { m_environment = environment; }
    // The minigame running now, or null; the minigame host sets it.
    void SetRunningMiniGame(MiniGameQueries* miniGame) { m_miniGame = miniGame; }
    MiniGameQueries* GetRunningMiniGame() const { return m_miniGame; }

    // Clears the four requests.
    void Reset();
    void SetCharacterWonAnimation(unsigned long slot);
    void SetCharacterLostAnimation(unsigned long slot);
    // Requests from the running minigame's round winners, in its round-quit and turn-quit states.
    void Update();
    // Update, then plays each requested animation on its player's character.
    void UpdatePlayerAnimations();
    // Update, then applause or murmur when due; the requested behaviour is used up.
    void UpdateAudience();
    // Clears the character's queue; [one idle pass when the camera moves]; one pass of the
    // animation; idle looping; every entry blended in over 0.3 s.
    void SetCharacterAnimation(unsigned long slot, CharacterCandidate::CandidateAnimation animation);
    void PlayApplause();
    // `force`: starts the heavy applause even over a running applause.
    void PlayHeavyApplause(int force);
    void PlayMurmur();
    // The applause timer; once a frame.
    void Run();
    int ApplauseIsPlaying() const { return m_applausePlaying; }
    void SetAudienceBehavior(AudienceBehavior behavior) { m_audienceBehavior = behavior; }
    AudienceBehavior GetAudienceBehavior() const { return m_audienceBehavior; }
    u32 GetHeavyApplauseHandle() const { return m_sfxApplauseHeavyHandle; }

    int HasRequest(unsigned long slot) const { return slot < MAX_PLAYERS ? m_playerAnimationSet[slot] : 0; }
    CharacterCandidate::CandidateAnimation GetRequest(unsigned long slot) const { return m_currentAnimation[slot]; }
    float GetTimer() const { return m_timer; }
    int IsWonSoundRequested() const { return m_startWonSound; }
    int IsLostSoundRequested() const { return m_startLostSound; }

private:
    Environment& GetEnvironment();
    // The number of players of the running minigame, at most four.
    unsigned long NumPlayers() const;
    bool Request(unsigned long slot, CharacterCandidate::CandidateAnimation animation);

    int m_playerAnimationSet[MAX_PLAYERS];
    CharacterCandidate::CandidateAnimation m_currentAnimation[MAX_PLAYERS];
    AudienceBehavior m_audienceBehavior;
    u32 m_sfxApplauseHandle;
    u32 m_sfxApplauseHeavyHandle;
    u32 m_sfxMurmurHandle;
    float m_timer;
    int m_applausePlaying;
    int m_startWonSound;
    int m_startLostSound;
    Environment* m_environment;
    MiniGameQueries* m_miniGame;
};
} // namespace Game
