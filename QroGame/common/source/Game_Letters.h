// The letter-counting minigame's content: a spoken word, and the players dial its number of
// letters. It holds the word database "Buchstaben.qdb" and its four levels (overlapping ranges
// of letter counts), loads and speaks the words one ahead, judges and scores the counts, keeps
// the level and drives the heads-up display on "GUI_Buchstaben.gfx". It is shared by the two
// forms of the game, the buzzer duel (Game_LettersQuestionThenAnswer) and the time trial of the
// party and the arena (Game_LettersTimeTrial); the file's registry entry (identifier 8) creates
// the form the show's game mode asks for.
//
// Threads: main thread only; a word's record and speech load in the background.
#pragma once

#include "Game_BaseGui.h"
#include "Game_MiniGameConfig.h"
#include "Game_NumericInputAI.h"
#include "Game_QuestionDatabase.h"
#include "Game_QuestionLoader.h"
#include "Game_QuizDial.h"
#include "Game_QuizGame.h"
#include "Game_QuizGameGui.h"

#include "Base_AsyncOgreResource.h"
#include "Sys_AsyncObject.h"
#include "Sys_ExternalVariable.h"
#include "Sys_WeakPtr.h"

#include "os/os_types.h"

#include <functional>

namespace Game
{
class QuizGamePlayer;

class Letters : public Sys::AsyncObject
{
public:
    static constexpr unsigned int NUM_LEVELS = 4;
    static constexpr unsigned int MAX_LEVEL = NUM_LEVELS - 1;
    static constexpr unsigned int DIAL_DIGITS = 2;
    static constexpr unsigned int MAX_VALUE = 20;
    static constexpr unsigned int NO_WINNER = 0xFFFFFFFFu;
    static constexpr const char* DATABASE_FILE = "Buchstaben.qdb";
    static constexpr const char* DATABASE_GROUP = "Quiz";
    static constexpr const char* RESOURCE_GROUP = "Buchstaben";
    static constexpr const char* QUESTION_TEXT = "#text#txt_buc_question#";

    // The records of one level: a run from baseId, numEntries long.
    struct DifficultyDescriptor
    {
        int baseId;
        unsigned int numEntries;
    };
    // The next value of the generator that draws the words (non-negative).
    typedef std::function<int()> Random;

    Letters();
    ~Letters() override;

    // The letter counts of a level: 2 * level + 4 to 4 * level + 8.
    static unsigned int LowestCount(unsigned int level) { return 2 * level + 4; }
    static unsigned int HighestCount(unsigned int level) { return 4 * level + 8; }
    static bool InLevel(unsigned int count, unsigned int level)
    {
        return count >= LowestCount(level) && count <= HighestCount(level);
    }
    // The points of a right count taken after `seconds`: twice the letters less the seconds, at
    // least 1.
    static unsigned int TimeTrialPoints(unsigned int letters, float seconds);
    // The level after an answer given `seconds` after the word came up.
    static unsigned int NextLevel(unsigned int level, bool right, float seconds);
    // The computer's chance (0..1) of the exact count of a word of `letters` letters.
    static float ExactAnswerChance(unsigned int letters);

    void SetConfig(WeakPtr<MiniGameConfig> config) { m_config = config; }
    void SetPlayers(QuizGamePlayer* players) { m_players = players; }
    void SetScoreType(QuizGame::ScoreType type) { m_scoreType = type; }
    void SetCurrentPlayer(unsigned int player) { m_currentPlayer = player; }
    // The game the won and lost sounds are played through.
    void SetGame(WeakPtr<QuizGame> game) { m_game = game; }
    QuizGameGui& GetGui() { return m_gui; }
    unsigned int GetWinner() const { return m_winner; }

    void Init();
    void ResetDifficulty() { m_difficulty = 0; }
    void ResetAnswer() { m_playerAnswer = -1; }
    void Update(float seconds);
    void Quit() {}

    // Builds the level table from the database (when the load ends); a level without words
    // takes the words of the nearest level that has some. False when no level has a word.
    bool BuildLevels();
    bool HasWords() const { return m_difficulties[0].numEntries != 0; }
    void QuestionPrepare();
    void QuestionInit();
    void QuestionUpdate(float seconds) { m_questionTimer += seconds; }
    void QuestionQuit();
    void TriggerAudio();
    void ShowAnswerInit();
    // True once a count is there.
    bool ShowAnswerUpdate(float seconds);
    void ShowAnswerQuit();
    void ShowResultInit();
    // Polls the loading of the next word; true once it is loaded.
    bool ShowResultUpdate(float seconds);
    void ShowResultQuit();
    void RecalculateWinner();

    u32 onValueEntered(void* params) const;
    u32 onRepeat(void* params) const;

    // For the variants and tests.
    unsigned int GetDifficulty() const { return m_difficulty; }
    void SetDifficulty(unsigned int level) { m_difficulty = level < NUM_LEVELS ? level : MAX_LEVEL; }
    const DifficultyDescriptor& GetLevel(unsigned int level) const { return m_difficulties[level < NUM_LEVELS ? level : MAX_LEVEL]; }
    int GetPlayerAnswer() const { return m_playerAnswer; }
    unsigned int GetQuestionAnswer() const { return m_questionAnswer; }
    float GetQuestionTimer() const { return m_questionTimer; }
    void SetQuestionTimer(float seconds) { m_questionTimer = seconds; }
    int GetAudioHandle() const { return m_audioHandle; }
    QuestionLoader& GetCurrentQuestion() { return m_currentQuestion; }
    QuestionDatabase& GetDatabase() { return m_qdb; }
    const NumericInputAI& GetAI() const { return m_ai; }
    // Replaces the console's generator for the draw of words (tests); null: the console's.
    void SetRandom(const Random& random) { m_random = random; }

    static Sys::TypedExternalVariable<int> ms_cpuCrazyAnswerChance;
    static Sys::TypedExternalVariable<float> ms_cpuMinThinkTime;
    static Sys::TypedExternalVariable<float> ms_cpuMaxThinkTime;
    static Sys::TypedExternalVariable<float> ms_cpuAnswerTimePerDigit;
    static Sys::TypedExternalVariable<float> ms_cpuAnswerDeviation;
    static Sys::TypedExternalVariable<int> ms_cpuForceCorrectChance;
    static Sys::TypedExternalVariable<float> ms_cpuDifficultyDegradation;

protected:
    void BeginLoadImpl() override;
    void EndLoadImpl() override;
    void BeginUnloadImpl() override;
    void EndUnloadImpl() override {}
    bool IsLoadedImpl() override;
    bool IsUnloadedImpl() override;

private:
    static QuizDial::OpponentTuning Tuning();
    bool IsComputer() const;
    bool IsDuel() const;
    void SubscribeDelegates(bool on);

    WeakPtr<MiniGameConfig> m_config;
    QuizGamePlayer* m_players;
    QuizGame::ScoreType m_scoreType;
    WeakPtr<QuizGame> m_game;
    QuizGameGui m_gui;
    NumericInputAI m_ai;
    QuestionLoader m_currentQuestion;
    Base::AsyncOgreResource m_qdbLoader;
    QuestionDatabase m_qdb;
    unsigned int m_currentPlayer;
    float m_questionTimer;
    int m_playerAnswer;
    unsigned int m_difficulty;
    int m_audioHandle;
    unsigned int m_winner;
    unsigned int m_questionAnswer;
    int m_forceScoring;
    DifficultyDescriptor m_difficulties[NUM_LEVELS];
    BaseGui::Delegate<Letters> m_valueEnteredDelegate;
    BaseGui::Delegate<Letters> m_repeatDelegate;
    Random m_random;
    bool m_subscribed;
    bool m_wordDrawn;
};
} // namespace Game
