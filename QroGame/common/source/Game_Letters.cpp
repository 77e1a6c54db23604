/*
 * Runs the letter-counting rounds shared by the duel and the time trial. Loading fills the word
 * database, from which BuildLevels makes a table of record runs, one for each level. A round then
 * goes through QuestionPrepare, which draws a word and starts loading it, QuestionInit, which
 * waits for it and speaks it, and the ShowAnswer and ShowResult steps, which collect and judge the
 * count. The steps share m_questionAnswer, m_playerAnswer (negative while no count is there) and
 * m_questionTimer. The result moves m_difficulty, which chooses the run for the next draw.
 */
#include "Game_Letters.h"

#include "Game_AudioCommentsManager.h"
#include "Game_CharacterCandidate.h"
#include "Game_LettersQuestionThenAnswer.h"
#include "Game_LettersTimeTrial.h"
#include "Game_MiniGameServices.h"
#include "Game_Player.h"
#include "Game_QuestionDatabaseResource.h"
#include "Game_QuestionDatabaseResourceManager.h"
#include "Game_QuizDial.h"
#include "Game_QuizGamePlayer.h"

#include "os/os.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace Game
{
namespace LettersDetail
{
MiniGame* Create(WeakPtr<MiniGameConfig> config)
{
    // A null config falls through to the time trial, as do the modes other than duel.
    if (!config.IsNull() && config->gameMode == GM_DUELL)
        return new LettersQuestionThenAnswer(config);
    return new LettersTimeTrial(config);
}

MiniGame::Descriptor g_descriptor(Options::MINIGAME_LETTERS, &Create, "Data/Buchstaben", Letters::RESOURCE_GROUP);

constexpr float ANIMATION_BLEND_TIME = 0.2f;
} // namespace LettersDetail

// These variables are read through Tuning at the end of loading, and again for each computer turn
// by ExactAnswerChance.
Sys::TypedExternalVariable<int> Letters::ms_cpuCrazyAnswerChance(
    "Letters_AI_CrazyAnswerChance", "The chance, in percent, of the AI giving a completely crazy answer", 10,
    Sys::AnyInt());
Sys::TypedExternalVariable<float> Letters::ms_cpuMinThinkTime(
    "Letters_AI_MinThinkTime", "The minimum time, in seconds, the AI needs to think", 2.0f, Sys::AnyFloat());
Sys::TypedExternalVariable<float> Letters::ms_cpuMaxThinkTime(
    "Letters_AI_MaxThinkTime", "The maximum time, in seconds, the AI needs to think", 7.0f, Sys::AnyFloat());
Sys::TypedExternalVariable<float> Letters::ms_cpuAnswerTimePerDigit(
    "Letters_AI_TimePerDigit", "The time, in seconds, the AI needs per click", 0.5f, Sys::AnyFloat());
Sys::TypedExternalVariable<float> Letters::ms_cpuAnswerDeviation(
    "Letters_AI_AnswerDeviation", "A scale of deviation applied to the answer of the AI", 0.1f,
    Sys::AnyFloat());
Sys::TypedExternalVariable<int> Letters::ms_cpuForceCorrectChance(
    "Letters_AI_ForceCorrectChance", "The chance, in percent, of the AI giving the correct answer", 20,
    Sys::AnyInt());
Sys::TypedExternalVariable<float> Letters::ms_cpuDifficultyDegradation(
    "Letters_AI_DifficultyDegradation",
    "How much the AI's correct answer chance decreases with increasing difficulty (0-infinity)", 0.1f,
    Sys::AnyFloat());

// The computer player keeps working on m_gui through the pointer given here, so m_gui has to be
// declared before m_ai and outlive it.
Letters::Letters()
    : m_players(nullptr), m_scoreType(QuizGame::ST_SCORE), m_gui(nullptr), m_ai(&m_gui), m_currentPlayer(0),
      m_questionTimer(0.0f), m_playerAnswer(-1), m_difficulty(0), m_audioHandle(-1), m_winner(NO_WINNER),
      m_questionAnswer(0), m_forceScoring(0), m_difficulties(),
      m_valueEnteredDelegate("stellenreglerValue", *this, &Letters::onValueEntered),
      m_repeatDelegate("repeat", *this, &Letters::onRepeat), m_subscribed(false), m_wordDrawn(false)
{
    m_gui.Init("GUI_Buchstaben.gfx", "Scaleform");
    m_ai.SetNumDigits(DIAL_DIGITS);
    // Equals the highest count of the top level, 4 * 3 + 8 = 20, which also fits the two digits of
    // the dial.
    m_ai.SetMaxValue(MAX_VALUE);
    m_currentQuestion.SetQuestionDatabase(&m_qdb);
    m_currentQuestion.SetResourceGroup(RESOURCE_GROUP);
}

Letters::~Letters()
{
    // The delegates are declared after m_gui and so are destroyed before it; they must be
    // unsubscribed while both still exist.
    SubscribeDelegates(false);
}

// The fraction is cut off: 10 letters after 3.5 seconds give 16.5 and score 16, while 5 letters
// after 12 seconds give -2 and score 1.
unsigned int Letters::TimeTrialPoints(unsigned int letters, float seconds)
{
    const float points = 2.0f * static_cast<float>(letters) - seconds;
    // Not a number or below 1 scores the least; the count is at most 20, so no overflow.
    return points >= 1.0f ? static_cast<unsigned int>(points) : 1u;
}

// The time limit in seconds is the lowest letter count of the level. At level 1 that is 6: a right
// answer within 6 seconds leads to level 2, a wrong one after more than 6 seconds to level 0. A
// slow right answer or a quick wrong one keeps the level, and the result stays within 0 to
// MAX_LEVEL.
unsigned int Letters::NextLevel(unsigned int level, bool right, float seconds)
{
    const float limit = static_cast<float>(LowestCount(level));
    if (right && seconds <= limit && level < MAX_LEVEL)
        return level + 1;
    if (!right && seconds > limit && level > 0)
        return level - 1;
    return level;
}

QuizDial::OpponentTuning Letters::Tuning()
{
    // The values are matched by position, so their order must follow the fields of OpponentTuning.
    return {ms_cpuCrazyAnswerChance, ms_cpuMinThinkTime,      ms_cpuMaxThinkTime,         ms_cpuAnswerTimePerDigit,
            ms_cpuAnswerDeviation,   ms_cpuForceCorrectChance, ms_cpuDifficultyDegradation};
}

float Letters::ExactAnswerChance(unsigned int letters)
{
    // The letter count is doubled before it goes in as the difficulty: a word of 8 letters counts
    // as 16.
    return QuizDial::ExactAnswerChance(Tuning(), 2.0f * static_cast<float>(letters));
}

// Loading

void Letters::BeginLoadImpl()
{
    m_gui.SetConfig(m_config);
    m_gui.BeginLoad();
    m_qdbLoader.SetResource(QuestionDatabaseResourceManager::RESOURCE_TYPE, DATABASE_FILE, DATABASE_GROUP);
    // The resource must know its target database before the load begins, because BuildLevels later
    // reads the records from m_qdb.
    QuestionDatabaseResourcePtr(m_qdbLoader.GetResource())->SetQuestionDatabase(&m_qdb);
    m_qdbLoader.BeginLoad();
}

bool Letters::IsLoadedImpl()
{
    // The current question is not asked, since no word is drawn until the levels are built.
    return m_gui.IsLoaded() && m_qdbLoader.IsLoaded();
}

void Letters::EndLoadImpl()
{
    BuildLevels();
    QuizDial::ConfigureOpponent(m_ai, Tuning(), IsDuel());
}

void Letters::BeginUnloadImpl()
{
    // The delegates go first, so no call from the movie reaches this object while its parts
    // unload.
    SubscribeDelegates(false);
    m_gui.BeginUnload();
    m_currentQuestion.BeginUnload();
    m_qdbLoader.BeginUnload();
    // Without this, QuestionInit after a new load would wait for a word that was not drawn again.
    m_wordDrawn = false;
}

bool Letters::IsUnloadedImpl()
{
    return m_gui.IsUnloaded() && m_qdbLoader.IsUnloaded() && m_currentQuestion.IsUnloaded();
}

// Each level is kept as the lowest matching record number and a count of matches. The draw takes
// any number in that run, so the file must hold the words of each level without gaps, as it does
// when sorted by letter count.
bool Letters::BuildLevels()
{
    // INT_MAX as the start lets the first matching record become the base.
    for (DifficultyDescriptor& level : m_difficulties)
        level = DifficultyDescriptor{INT_MAX, 0};
    const unsigned int records = m_qdb.GetNumQuestions();
    for (unsigned int q = 0; q < records && q <= static_cast<unsigned int>(INT_MAX); ++q)
    {
        const char* solution = m_qdb.GetQuestion(static_cast<int>(q)).field[QDBF_SOLUTION];
        // A missing solution gives -1 and is passed over. Text without a number gives 0, which is
        // below the lowest count of 4 and so fits no level.
        const long count = solution ? std::strtol(solution, nullptr, 10) : -1;
        for (unsigned int d = 0; d < NUM_LEVELS; ++d)
        {
            // The ranges overlap, so one record may count several times: 10 letters belong to
            // level 1 (6 to 12), level 2 (8 to 16) and level 3 (10 to 20).
            if (count < 0 || !InLevel(static_cast<unsigned int>(count), d))
                continue;
            if (static_cast<int>(q) < m_difficulties[d].baseId)
                m_difficulties[d].baseId = static_cast<int>(q);
            ++m_difficulties[d].numEntries;
        }
    }
    // A level without words takes those of the nearest level with words, the easier one first.
    DifficultyDescriptor built[NUM_LEVELS];
    for (unsigned int d = 0; d < NUM_LEVELS; ++d)
        built[d] = m_difficulties[d];
    bool any = false;
    for (unsigned int d = 0; d < NUM_LEVELS; ++d)
    {
        if (built[d].numEntries != 0)
        {
            any = true;
            continue;
        }
        for (unsigned int distance = 1; distance < NUM_LEVELS; ++distance)
        {
            // For a low level, d - distance wraps around to a huge unsigned number, which the test
            // against NUM_LEVELS rejects.
            const unsigned int candidates[2] = {d - distance, d + distance};
            unsigned int taken = NUM_LEVELS;
            // The first candidate with words wins, which is the easier one: an empty level 2
            // between filled levels 1 and 3 takes the words of level 1.
            for (unsigned int c : candidates)
            {
                if (c < NUM_LEVELS && built[c].numEntries != 0 && taken == NUM_LEVELS)
                    taken = c;
            }
            if (taken == NUM_LEVELS)
                continue;
            m_difficulties[d] = built[taken];
            OSReport("Game::Letters: %s holds no word of %u to %u letters for level %u; the words of level %u "
                     "stand in\n",
                     DATABASE_FILE, LowestCount(d), HighestCount(d), d, taken);
            break;
        }
    }
    if (!any)
        OSReport("Game::Letters: %s holds no word of 4 to 20 letters; the game cannot be played\n", DATABASE_FILE);
    // When this is true every level has entries, which is why HasWords can look at level 0 alone.
    return any;
}

// Play

bool Letters::IsComputer() const
{
    return MiniGameServices::Get().GetPlayer(m_currentPlayer).GetCpuPlayer() != 0;
}

bool Letters::IsDuel() const
{
    return !m_config.IsNull() && m_config->gameMode == GM_DUELL;
}

void Letters::SubscribeDelegates(bool on)
{
    // The flag makes repeated calls harmless: the end of a turn, unloading and the destructor may
    // each switch off what is already off.
    if (on == m_subscribed)
        return;
    if (on)
    {
        m_gui.Subscribe(m_valueEnteredDelegate);
        m_gui.Subscribe(m_repeatDelegate);
    }
    else
    {
        m_gui.Unsubscribe(m_valueEnteredDelegate);
        m_gui.Unsubscribe(m_repeatDelegate);
    }
    m_subscribed = on;
}

void Letters::Init()
{
    const unsigned int players = m_config.IsNull() ? 0 : m_config->numPlayers;
    for (unsigned int i = 0; i < players && i < MiniGame::MAX_PLAYERS && m_players; ++i)
        m_players[i].SetScore(0);
    m_difficulty = 0;
    m_winner = NO_WINNER;
}

void Letters::Update(float seconds)
{
    m_gui.Update(seconds);
}

void Letters::QuestionPrepare()
{
    const DifficultyDescriptor& level = m_difficulties[m_difficulty < NUM_LEVELS ? m_difficulty : MAX_LEVEL];
    // With an empty table m_wordDrawn stays false, and the later steps run without a word.
    if (level.numEntries == 0)
        return;
    const unsigned int draw = static_cast<unsigned int>(m_random ? m_random() : OSRand());
    // A reload waits for a load still running, so one word is loading at a time.
    if (m_currentQuestion.IsLoading())
        m_currentQuestion.Load();
    // With base 40 and 25 entries, a draw of 107 leaves the remainder 7 and picks record 47.
    m_currentQuestion.SetQuestionID(level.baseId + static_cast<int>(draw % level.numEntries));
    m_currentQuestion.BeginReload();
    m_wordDrawn = true;
}

void Letters::QuestionInit()
{
    // Waits for the load started by QuestionPrepare; the speech and the solution read below both
    // need the finished record.
    if (m_wordDrawn)
        m_currentQuestion.Load();
    TriggerAudio();
    m_gui.SetQuestion(QUESTION_TEXT);
    m_questionTimer = 0.0f;
    // Kept as a copy, so judging does not depend on the loader, which may already be fetching the
    // next word.
    m_questionAnswer = m_wordDrawn ? static_cast<unsigned int>(m_currentQuestion.GetSolutionAsInt()) : 0;
    m_forceScoring = 0;
}

void Letters::TriggerAudio()
{
    if (!m_wordDrawn || !m_currentQuestion.IsLoaded() || !m_currentQuestion.HasAudio())
        return;
    WeakPtr<Base::Sound> speech = m_currentQuestion.GetAudio();
    // A repeat stops the running speech first, so the word is not heard twice at once.
    if (m_audioHandle >= 0)
        speech->Stop(&m_audioHandle);
    m_audioHandle = speech->Play();
}

// The handle belongs to the sound of the current word, so this has to run before the next word
// replaces it. If the word is no longer loaded, only the handle is dropped.
void Letters::QuestionQuit()
{
    if (m_wordDrawn && m_currentQuestion.IsLoaded() && m_currentQuestion.HasAudio() && m_audioHandle >= 0)
        m_currentQuestion.GetAudio()->Stop(&m_audioHandle);
    m_audioHandle = -1;
}

void Letters::ShowAnswerInit()
{
    if (IsComputer())
    {
        // The chance depends on the length of this word, so it is set anew before each computer
        // turn.
        m_ai.SetForceCorrectChance(ExactAnswerChance(m_questionAnswer));
        m_ai.Init(m_questionAnswer);
        m_gui.SetNumericInputSimulationEnabled(1);
    }
    else
    {
        SubscribeDelegates(true);
        m_gui.SetNumericInputSimulationEnabled(0);
        // One bit for each player: player 2 gives the mask 4, so only that player's pointer is
        // active.
        MiniGameServices::Get().SetActivePlayerPointers(1ul << m_currentPlayer);
    }
    m_playerAnswer = -1;
    // In a duel a missing count is later scored as a wrong one; see ShowResultInit.
    m_forceScoring = IsDuel() ? 1 : 0;
}

bool Letters::ShowAnswerUpdate(float seconds)
{
    // Update returning false means the computer is done; its count is taken over once, while none
    // is stored yet.
    if (IsComputer() && !m_ai.Update(seconds) && m_playerAnswer < 0)
        m_playerAnswer = static_cast<int>(m_ai.GetAnswer());
    if (m_playerAnswer < 0)
        return false;
    // Each call made with a count present clears and queues the animations again, so the caller
    // should stop polling at the first true.
    if (CharacterCandidate* character = MiniGameServices::Get().GetPlayer(m_currentPlayer).GetCharacter())
    {
        const bool right = static_cast<unsigned int>(m_playerAnswer) == m_questionAnswer;
        const Base::AnimationBlender::BlendMode blend = Base::AnimationBlender::BM_BLEND_WHILE_ANIMATING;
        character->ClearAnimationSequence();
        character->AddAnimationSequence(CharacterCandidate::ANIMATION_SIT_BUZZ, blend,
                                        LettersDetail::ANIMATION_BLEND_TIME, 1u, 0);
        character->AddAnimationSequence(right ? CharacterCandidate::ANIMATION_SIT_WON_ROUND
                                              : CharacterCandidate::ANIMATION_SIT_LOST_ROUND,
                                        blend, LettersDetail::ANIMATION_BLEND_TIME, 1u, 0);
        character->AddAnimationSequence(CharacterCandidate::ANIMATION_SIT_IDLE, blend,
                                        LettersDetail::ANIMATION_BLEND_TIME, 1u, 1);
    }
    return true;
}

void Letters::ShowAnswerQuit()
{
    if (IsComputer())
    {
        m_ai.Quit();
        m_gui.SetNumericInputValue(static_cast<unsigned int>(m_playerAnswer < 0 ? 0 : m_playerAnswer));
        return;
    }
    // From here on a late turn of the dial can no longer change the count about to be judged.
    SubscribeDelegates(false);
    MiniGameServices::Get().SetActivePlayerPointers(0);
}

u32 Letters::onValueEntered(void* params) const
{
    int value = 0;
    // A call that cannot be read leaves the former count in place. A later readable one replaces
    // it until ShowAnswerQuit unsubscribes.
    if (QuizDial::ReadCall(params, value))
        const_cast<Letters*>(this)->m_playerAnswer = value;
    return 0;
}

u32 Letters::onRepeat(void*) const
{
    const_cast<Letters*>(this)->TriggerAudio();
    return 0;
}

void Letters::ShowResultInit()
{
    MiniGameServices& services = MiniGameServices::Get();
    QuizGamePlayer* player = m_players ? &m_players[m_currentPlayer] : nullptr;
    // Tested before the cast to unsigned, which would turn the -1 of a missing count into a huge
    // number.
    const bool entered = m_playerAnswer >= 0;
    const bool right = entered && static_cast<unsigned int>(m_playerAnswer) == m_questionAnswer;
    if (entered)
        m_gui.SetNumericInputValue(static_cast<unsigned int>(m_playerAnswer));
    char text[64];
    if (right)
    {
        const unsigned int points =
            m_scoreType == QuizGame::ST_SCORE ? TimeTrialPoints(m_questionAnswer, m_questionTimer) : 1u;
        // Uses the same timer as the points, so the timer must still hold the answer time here.
        m_difficulty = NextLevel(m_difficulty, true, m_questionTimer);
        if (player)
        {
            player->SetPreliminaryScore(points);
            player->ApplyPreliminaryScore();
        }
        if (m_scoreType == QuizGame::ST_SCORE)
            std::snprintf(text, sizeof text, "Richtig! (%u Punkte)", points);
        else
            std::snprintf(text, sizeof text, "Richtig!");
        m_gui.SetCategory(text);
        m_gui.SetNumericInputColor(QuizGameGui::NIC_GREEN);
        // The score has to be applied before this, as the leader is found from the players'
        // scores.
        RecalculateWinner();
        services.PlayApplause();
        services.SetSignal(AudioCommentsManager::S_GAME_RIGHT_ANSWER);
        if (!m_game.IsNull())
            m_game->PlayPlayerWin(m_currentPlayer);
        return;
    }
    if (entered)
        std::snprintf(text, sizeof text, "Falsch! (%u Buchstaben)", m_questionAnswer);
    else
        std::snprintf(text, sizeof text, "%u Buchstaben", m_questionAnswer);
    m_gui.SetCategory(text);
    // A time trial turn that ends without a count shows the solution but plays no sound or comment
    // of defeat.
    if (entered || m_forceScoring)
    {
        if (!m_game.IsNull())
            m_game->PlayPlayerLost(m_currentPlayer);
        services.SetSignal(AudioCommentsManager::S_GAME_WRONG_ANSWER);
    }
    // A duel point goes to the others instead. The flag is set only when IsDuel found a config,
    // and the loop relies on that config still being there.
    if (m_forceScoring && m_players)
    {
        for (unsigned int i = 0; i < m_config->numPlayers && i < MiniGame::MAX_PLAYERS; ++i)
        {
            if (i != m_currentPlayer)
                m_players[i].AddScore(1);
        }
    }
    m_difficulty = NextLevel(m_difficulty, false, m_questionTimer);
    m_gui.SetNumericInputColor(QuizGameGui::NIC_RED);
}

bool Letters::ShowResultUpdate(float)
{
    return m_currentQuestion.IsLoaded();
}

void Letters::ShowResultQuit()
{
    // Clears the dial and its colour, so the next turn does not start with the old count.
    m_gui.SetNumericInputValue(0);
    m_gui.SetNumericInputColor(QuizGameGui::NIC_NORMAL);
}

void Letters::RecalculateWinner()
{
    // Without a config no player is compared; a larger count is cut to MAX_PLAYERS.
    const unsigned int players = m_config.IsNull() ? 0 : m_config->numPlayers;
    m_winner = QuizDial::UniqueLeader(m_players, players < MiniGame::MAX_PLAYERS ? players : MiniGame::MAX_PLAYERS);
}
} // namespace Game
