// The common base of every knowledge minigame: the quiz studio set (two desk variants and a
// close-up camera per player), four seated contestants, one quiz player per slot with score,
// crosses, preliminary score and double-points marker, the scoring rules that decide the leader
// after each turn and the end of the game against a target score (with sudden death on a tie),
// the quiz sounds and the answer timer's beeps. The play patterns and the games derive from it
// and supply the quiz display.
//
// Threads: main thread only.
#pragma once

#include "Game_MiniGame.h"
#include "Game_QuizGamePlayer.h"

#include "Base_AsyncOgreResource.h"
#include "Base_Camera.h"
#include "Base_Sound.h"

#include "Sys_Bitfield.h"
#include "Sys_GroupAsyncObject.h"

#include <vector>

namespace Game
{
class QuestionDatabase;
class QuestionStream;
class QuizGameGui;

class QuizGame : public MiniGame
{
public:
    enum ScoreType
    {
        ST_SCORE = 0,  // shown as text
        ST_POINTS = 1, // shown as points
        ST_CROSS = 2   // crosses count, fewer is better
    };

    // A target score of all bits set: the game has none (time trials).
    static constexpr unsigned int NO_TARGET = 0xFFFFFFFFu;
    static constexpr const char* SCENE_NAME = "spiel_quiz.scene";
    static constexpr const char* SCENE_GROUP = "Quiz";

    QuizGame(WeakPtr<MiniGameConfig> config, unsigned int maxScore);
    ~QuizGame() override;

    // What a knowledge game loads beside the quiz set. The members stay the game's; the quiz
    // base binds them, loads them with the game and unloads them with it.
    struct Content
    {
        Sys::AsyncObject* display = nullptr; // the game's display, set up with its movie
        const char* music = nullptr;         // the music bank in "General", bound to m_musTra
        // The question file in the group "Quiz" read into `database`; null: no questions.
        const char* databaseFile = nullptr;
        QuestionDatabase* database = nullptr;
        // Draws from `database` once the file is in; its pictures and recordings come from
        // `streamGroup`. Null: the game reads the database itself.
        QuestionStream* stream = nullptr;
        const char* streamGroup = nullptr;
    };
    // A game names its content once, in its constructor.
    void SetContent(const Content& content) { m_content = content; }

    virtual ScoreType GetScoreType() const { return ST_SCORE; }
    // Lets a game add candidate animations to those every player is configured with.
    virtual void RegisterCustomAnimations(std::vector<unsigned long>& list) { (void)list; }

    // The display as the quiz display (GetGui must return one).
    WeakPtr<QuizGameGui> GetQuizGameGui();
    WeakPtr<QuizGamePlayer> GetPlayer(unsigned int i);
    WeakPtr<QuizGamePlayer> _GetCurrentPlayer() { return GetPlayer(GetCurrentPlayer()); }
    unsigned int GetMaxScore() const { return m_maxScore; }

    Sys::Bitfield<unsigned long> GetAllPlaying() const;
    Sys::Bitfield<unsigned long> GetAllPlayingThisTurn() const;
    // Players still in the game play this turn as their bit says; the others are left alone.
    void SetPlayingThisTurn(Sys::Bitfield<unsigned long> players);
    void SetSinglePlayingThisTurn(unsigned int i) { SetPlayingThisTurn(Sys::Bitfield<unsigned long>(1ul << i)); }

    // Runs a quiz player operation on the slots of a set, lowest slot first.
    typedef void (QuizGamePlayer::*Operation)();
    void ForEachPlayingThisTurn(Operation operation) { ForEachPlayerInBitField(GetAllPlayingThisTurn(), operation); }
    void ForEachPlayerInBitField(Sys::Bitfield<unsigned long> players, Operation operation);
    void ForEachPlayerInBitField(Sys::Bitfield<unsigned long> players, void (QuizGamePlayer::*operation)(int),
                                 int argument);
    void ForEachPlayerInBitField(Sys::Bitfield<unsigned long> players,
                                 void (QuizGamePlayer::*operation)(unsigned int), unsigned int argument);

    // The turn's leader and round winners by score.
    void ProcessTurnQuitWinner();
    // At the end of a round: a unique leader at or above the target ends the game after this
    // round; a tie at the top there begins sudden death (one more round, the others out).
    void ProcessRoundQuitWithScore(unsigned int target);

    void ShowPlayerCamera(unsigned int i, float seconds);
    void ShowGameCamera(float seconds);
    Base::Camera::Behavior* GetPlayerCamera(unsigned int i) const { return i < MAX_PLAYERS ? m_playerCameras[i] : nullptr; }
    // The answer timer's beeps the display asks for.
    void UpdateGuiSoundEvents();

    void Update(float seconds) override;
    // At most two players sit at the small desk.
    bool UseAlternateCharacterPositions() const override { return GetNumPlayers() <= 2; }
    int PlayersAreSitting() override { return 1; }
    bool IsSuddenDeath() override { return m_isSuddenDeath != 0; }
    void UpdateRanking() override;
    Base::Sound* GetMusic() override { return &m_musTra; }
    bool IsGuiScoreSetManually() const override { return true; }
    bool HandlePlayerDone() const override { return false; }
    void OnInit() override;
    void OnTryRunEnter() override;
    void OnTryQuitEnter() override;
    // The base's rule, or a duel of a game that supports parallel play in which every human has
    // a remote of their own (humans sharing one remote play by turns).
    bool IsReallyParallel() const override;

    Base::Sound m_sfxQuestion00;
    Base::Sound m_sfxBuzzer00;
    Base::Sound m_sfxWronganswer00;
    Base::Sound m_sfxRightanswer00;
    Base::Sound m_sfxWronganswer01;
    Base::Sound m_sfxRightanswer01;
    Base::Sound m_sfxQuizresolve00;
    Base::Sound m_sfxQuizpoint00;
    Base::Sound m_sfxQuizpoint01;
    Base::Sound m_sfxQuizpoint02;
    Base::Sound m_sfxQuizpoint03;
    Base::Sound m_sfxCountdown00;
    Base::Sound m_sfxCountdown01;
    // Each game binds its own music.
    Base::Sound m_musTra;

protected:
    void BeginLoadImpl() override;
    void EndLoadImpl() override;
    void BeginUnloadImpl() override;
    void EndUnloadImpl() override;
    bool IsLoadedImpl() override;
    bool IsUnloadedImpl() override;

    // The slot with the unique highest score above 0 among the players still in the game (or
    // among all configured slots), or NO_PLAYER; `best` receives that score.
    unsigned long FindLeader(unsigned int& best, bool playingOnly = true) const;
    void DeletePlayerCameras();
    // One remote per player in the options, or at most one human among the players.
    bool EachHumanHasOwnRemote() const;

    Base::Camera::Behavior* m_playerCameras[MAX_PLAYERS];
    QuizGamePlayer m_players[MAX_PLAYERS];
    Base::AsyncOgreResource m_sceneLoader;
    unsigned int m_maxScore;
    int m_isSuddenDeath;
    unsigned int m_lastScore[MAX_PLAYERS];

private:
    void BeginLoadContent();

    template <typename Call> void ForEachSlot(Sys::Bitfield<unsigned long> players, Call call)
    {
        for (unsigned int i = 0; i < MAX_PLAYERS; ++i)
        {
            if (players.GetBit(i))
                call(m_players[i]);
        }
    }

    // The 13 effects in the order of their members; the music comes after them.
    Base::Sound* m_sounds[14];
    Content m_content;
    Base::AsyncOgreResource m_databaseFile;
    Sys::GroupAsyncObject m_contentLoader;
    // A sound never bound can never load: said once per load.
    bool m_unboundReported;
};
} // namespace Game
