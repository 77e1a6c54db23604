/*
 * Keeps one animation request per player slot and lets two consumers read them: one queues them on
 * the characters, the other picks applause or murmur from them. Both first run Update, which
 * derives requests from the round winners, and neither clears them, so they stay until Reset.
 * Characters, sounds and frame time are reached through a replaceable environment. Medium and
 * heavy applause share one flag and one countdown, and the flag drops only when Run has counted
 * that down.
 */
#include "Game_CharacterAnimationManager.h"

#include "Game_Core.h"
#include "Game_Player.h"

#include "Base_Sound.h"

#include "Sys_Debug.h"

namespace Game
{
namespace
{
const float ANIMATION_BLEND_TIME = 0.3f;
const unsigned long MAX_WINNER_RANK = 4;

// The game core's players, studio sounds and frame time.
class CoreEnvironment : public CharacterAnimationManager::Environment
{
public:
    Character* GetPlayerCharacter(unsigned long slot) override
    {
        Player* player = Core::GetSingleton().GetPlayermanager().GetPlayer(slot);
        return player ? player->GetCharacter() : nullptr;
    }
    u32 PlaySound(CharacterAnimationManager::AudienceSound sound) override
    {
        Base::Sound& s = Get(sound);
        // A sound that is not loaded is not played; the caller stores NO_HANDLE, which
        // IsSoundPlaying later answers with 0 without asking the sound.
        if (!s.IsLoaded())
            return CharacterAnimationManager::NO_HANDLE;
        return static_cast<u32>(s.Play());
    }
    int IsSoundPlaying(CharacterAnimationManager::AudienceSound sound, u32 handle) override
    {
        if (handle == CharacterAnimationManager::NO_HANDLE)
            return 0;
        return Get(sound).IsPlaying(static_cast<int>(handle));
    }
    float GetSoundLength(CharacterAnimationManager::AudienceSound sound) override
    {
        Base::Sound& s = Get(sound);
        // Length 0 for an unloaded sound leaves the applause timer with just its 0.2 s tail, so
        // the applause flag still clears soon afterwards.
        return s.IsLoaded() ? s.GetLengthSeconds() : 0.0f;
    }
    float GetFrameTime() override { return Core::GetSingleton().GetUpdateTime(); }

private:
    static Base::Sound& Get(CharacterAnimationManager::AudienceSound sound)
    {
        StudioState& studio = Core::GetSingleton().GetStudioState();
        switch (sound)
        {
        case CharacterAnimationManager::SOUND_APPLAUSE_MEDIUM:
            return studio.GetAmbApplauseMedium();
        case CharacterAnimationManager::SOUND_APPLAUSE_HEAVY:
            return studio.GetAmbApplauseHeavy();
        // Murmur is the default case, so every path returns a valid reference.
        default:
            return studio.GetAmbMurmur();
        }
    }
};

// Sitting and standing variants count alike, matching the pair SetCharacterWonAnimation chooses
// from.
bool IsWon(CharacterCandidate::CandidateAnimation animation)
{
    return animation == CharacterCandidate::ANIMATION_SIT_WON_ROUND ||
           animation == CharacterCandidate::ANIMATION_STAND_WON_GAME;
}

bool IsLost(CharacterCandidate::CandidateAnimation animation)
{
    return animation == CharacterCandidate::ANIMATION_SIT_LOST_ROUND ||
           animation == CharacterCandidate::ANIMATION_STAND_LOST_GAME;
}
} // namespace

CharacterAnimationManager::CharacterAnimationManager()
    : m_audienceBehavior(AUDIENCE_NONE), m_sfxApplauseHandle(NO_HANDLE), m_sfxApplauseHeavyHandle(NO_HANDLE),
      m_sfxMurmurHandle(NO_HANDLE), m_timer(0.0f), m_applausePlaying(0), m_startWonSound(0), m_startLostSound(0),
      m_environment(nullptr), m_miniGame(nullptr)
{
    // The two request arrays are not in the initialiser list, so this call gives them their first
    // values.
    Reset();
}

CharacterAnimationManager::Environment& CharacterAnimationManager::GetEnvironment()
{
    // Built on first use and shared by all managers. An environment set from outside is only
    // pointed to, never deleted here, so it must outlive its use.
    static CoreEnvironment core;
    return m_environment ? *m_environment : core;
}

// Touches the requests only: a running applause, its timer, the sound handles and the won and lost
// sound flags carry on unchanged. The animation value 0 means nothing by itself;
// m_playerAnimationSet tells whether a slot has a request.
void CharacterAnimationManager::Reset()
{
    for (unsigned long slot = 0; slot < MAX_PLAYERS; ++slot)
    {
        m_playerAnimationSet[slot] = 0;
        m_currentAnimation[slot] = static_cast<CharacterCandidate::CandidateAnimation>(0);
    }
}

unsigned long CharacterAnimationManager::NumPlayers() const
{
    if (!m_miniGame)
        return 0;
    const unsigned long players = m_miniGame->GetNumPlayers();
    return players < MAX_PLAYERS ? players : MAX_PLAYERS;
}

bool CharacterAnimationManager::Request(unsigned long slot, CharacterCandidate::CandidateAnimation animation)
{
    SYS_ASSERT(slot < MAX_PLAYERS, "Invalid player slot %lu", slot);
    // The range is tested again after the assertion because a slot of 4 or more would write past
    // both arrays. A false result also keeps the callers from raising their sound flags. A second
    // request for the same slot replaces the first.
    if (slot >= MAX_PLAYERS || !m_miniGame)
        return false;
    m_currentAnimation[slot] = animation;
    m_playerAnimationSet[slot] = 1;
    return true;
}

void CharacterAnimationManager::SetCharacterWonAnimation(unsigned long slot)
{
    const bool sitting = m_miniGame && m_miniGame->PlayersAreSitting();
    if (Request(slot, sitting ? CharacterCandidate::ANIMATION_SIT_WON_ROUND
                              : CharacterCandidate::ANIMATION_STAND_WON_GAME))
        m_startWonSound = 1;
}

void CharacterAnimationManager::SetCharacterLostAnimation(unsigned long slot)
{
    const bool sitting = m_miniGame && m_miniGame->PlayersAreSitting();
    if (Request(slot, sitting ? CharacterCandidate::ANIMATION_SIT_LOST_ROUND
                              : CharacterCandidate::ANIMATION_STAND_LOST_GAME))
        m_startLostSound = 1;
}

void CharacterAnimationManager::Update()
{
    if (!m_miniGame || !m_miniGame->HandleCharacterAnimations())
        return;
    const unsigned long state = m_miniGame->GetFlowState();
    // Requests are derived only in the two quit states. In any other state, those made directly
    // through the setters stay as they are.
    if (state != MiniGameQueries::FLOW_ROUND_QUIT && state != MiniGameQueries::FLOW_TURN_QUIT)
        return;
    // Signed values keep players - 1 at -1 when there are no players, instead of wrapping to a
    // huge number.
    const long winners = static_cast<long>(m_miniGame->GetNumRoundWinner());
    const long players = static_cast<long>(m_miniGame->GetNumPlayers());
    // Ranks beyond the four players are no winners.
    const unsigned long ranks =
        static_cast<unsigned long>(winners) < MAX_WINNER_RANK ? static_cast<unsigned long>(winners) : MAX_WINNER_RANK;
    // The smaller side of the result is animated. With 4 players, 1 winner gets the won animation,
    // 2 winners both get it, and 3 winners leave one loser who gets the lost one. With 2 players
    // and 1 winner this first test takes precedence, so the loser gets no request. When everyone
    // wins, the single-player case aside, nobody is animated.
    if (winners == 1)
        SetCharacterWonAnimation(m_miniGame->GetRoundWinner());
    else if (winners == players - 1)
    {
        // Losers are found by elimination. A lone player with 0 winners also lands here, since 0
        // equals 1 - 1: the rank loop makes no pass and slot 0 is counted as lost.
        for (unsigned long slot = 0; slot < NumPlayers(); ++slot)
        {
            bool isWinner = false;
            for (unsigned long rank = 0; rank < ranks; ++rank)
                isWinner = isWinner || m_miniGame->GetRoundWinner(rank) == slot;
            if (!isWinner)
                SetCharacterLostAnimation(slot);
        }
    }
    else if (winners > 0 && winners < players)
    {
        for (unsigned long rank = 0; rank < ranks; ++rank)
            SetCharacterWonAnimation(m_miniGame->GetRoundWinner(rank));
    }
}

void CharacterAnimationManager::UpdatePlayerAnimations()
{
    Update();
    if (!m_miniGame)
        return;
    // Requests are left set after playing, so UpdateAudience can still read them; calling this
    // again before Reset queues the same animations anew.
    for (unsigned long slot = 0; slot < NumPlayers(); ++slot)
        if (m_playerAnimationSet[slot])
            SetCharacterAnimation(slot, m_currentAnimation[slot]);
}

void CharacterAnimationManager::UpdateAudience()
{
    Update();
    if (m_miniGame)
    {
        bool winner = false;
        bool loser = false;
        for (unsigned long slot = 0; slot < NumPlayers(); ++slot)
        {
            if (!m_playerAnimationSet[slot])
                continue;
            winner = winner || IsWon(m_currentAnimation[slot]);
            loser = loser || IsLost(m_currentAnimation[slot]);
        }
        // The audience reacts when the minigame asks for it on turn quit, or else only at the very
        // end: last turn, no tries left.
        const bool due = m_miniGame->HandleAudienceOnTurnQuit() ||
                         (m_miniGame->GetRemainingTurns() == 1 && m_miniGame->GetRemainingTrys() == 0);
        // A winner outranks any loser, and a requested applause outranks a murmur. If the reaction
        // is not due, this branch still blocks the murmur.
        if (winner || m_audienceBehavior == AUDIENCE_APPLAUSE)
        {
            if (due)
                PlayApplause();
        }
        else if (loser || m_audienceBehavior == AUDIENCE_MURMUR)
        {
            if (due)
                PlayMurmur();
        }
    }
    // Used up even when nothing was due or no minigame runs, so a requested behaviour never
    // reaches a later call.
    m_audienceBehavior = AUDIENCE_NONE;
}

void CharacterAnimationManager::SetCharacterAnimation(unsigned long slot,
                                                      CharacterCandidate::CandidateAnimation animation)
{
    Character* character = GetEnvironment().GetPlayerCharacter(slot);
    // Without a character the sound flags below also keep their values.
    if (!character)
        return;
    const bool sitting = m_miniGame && m_miniGame->PlayersAreSitting();
    const std::uint32_t idle = sitting ? CharacterCandidate::ANIMATION_SIT_IDLE : 0;
    character->ClearAnimationSequence();
    if (m_miniGame && m_miniGame->UseCameraMoveAtTurnQuit())
        character->AddAnimationSequence(idle, Base::AnimationBlender::BM_BLEND_WHILE_ANIMATING,
                                        ANIMATION_BLEND_TIME, 1u, 0);
    character->AddAnimationSequence(static_cast<std::uint32_t>(animation),
                                    Base::AnimationBlender::BM_BLEND_WHILE_ANIMATING, ANIMATION_BLEND_TIME,
                                    1u, 0);
    character->AddAnimationSequence(idle, Base::AnimationBlender::BM_BLEND_WHILE_ANIMATING,
                                    ANIMATION_BLEND_TIME, 1u, 1);
    // These flags are shared by all slots, so the first character animated clears them for
    // everyone.
    m_startWonSound = 0;
    m_startLostSound = 0;
    character->UpdateAnimationSequence();
}

void CharacterAnimationManager::PlayApplause()
{
    Environment& environment = GetEnvironment();
    // The flag outlasts the sound by the tail, so a new medium applause waits for Run to clear it.
    if (m_applausePlaying || environment.IsSoundPlaying(SOUND_APPLAUSE_MEDIUM, m_sfxApplauseHandle))
        return;
    m_sfxApplauseHandle = environment.PlaySound(SOUND_APPLAUSE_MEDIUM);
    m_applausePlaying = 1;
    m_timer = environment.GetSoundLength(SOUND_APPLAUSE_MEDIUM) + APPLAUSE_TAIL;
}

void CharacterAnimationManager::PlayHeavyApplause(int force)
{
    Environment& environment = GetEnvironment();
    // Force skips only the shared flag; a heavy applause that is still sounding is never doubled.
    // Starting it over a medium one restarts the common timer with the heavy length.
    if ((m_applausePlaying && !force) || environment.IsSoundPlaying(SOUND_APPLAUSE_HEAVY, m_sfxApplauseHeavyHandle))
        return;
    m_sfxApplauseHeavyHandle = environment.PlaySound(SOUND_APPLAUSE_HEAVY);
    m_applausePlaying = 1;
    m_timer = environment.GetSoundLength(SOUND_APPLAUSE_HEAVY) + APPLAUSE_TAIL;
}

void CharacterAnimationManager::PlayMurmur()
{
    Environment& environment = GetEnvironment();
    if (environment.IsSoundPlaying(SOUND_MURMUR, m_sfxMurmurHandle))
        return;
    m_sfxMurmurHandle = environment.PlaySound(SOUND_MURMUR);
}

void CharacterAnimationManager::Run()
{
    if (!(m_timer > 0.0f))
        return;
    Environment& environment = GetEnvironment();
    m_timer -= environment.GetFrameTime();
    // A timer that lands exactly on 0 has run out too; it would never be looked at again.
    if (m_timer > 0.0f)
        return;
    // A 3 s applause sets the timer to 3.2 s. If the medium sound is still heard at expiry, its
    // whole length plus tail is waited again; a heavy one is checked again after a tenth of its
    // length, 0.5 s for a 5 s sound. The flag drops only when neither plays.
    if (environment.IsSoundPlaying(SOUND_APPLAUSE_MEDIUM, m_sfxApplauseHandle))
        m_timer = environment.GetSoundLength(SOUND_APPLAUSE_MEDIUM) + APPLAUSE_TAIL;
    else if (environment.IsSoundPlaying(SOUND_APPLAUSE_HEAVY, m_sfxApplauseHeavyHandle))
        m_timer = environment.GetSoundLength(SOUND_APPLAUSE_HEAVY) / 10.0f;
    else
    {
        m_timer = 0.0f;
        m_applausePlaying = 0;
    }
}
} // namespace Game
