/*
 * Runs a map quiz in which each player in turn pins the place a question asks for, and the nearest
 * pin earns one point. A round takes a question and converts its place to map kilometres, collects
 * one pin per player during the question turns, then reveals pins, distances and solution in timed
 * steps. Pins are kept in kilometres, so they do not depend on the screen; the map box is
 * refreshed each frame in movie units for drawing pins and in pixels for reading clicks. Clicks,
 * buttons, the computer player and the idle limit all place pins through SetCurrentPin, and a turn
 * ends through m_selectionConfirmed.
 */
#include "Game_WheresWhat.h"

#include "Game_AudioCommentsManager.h"
#include "Game_CharacterCandidate.h"
#include "Game_MiniGameServices.h"
#include "Game_Player.h"

#include "Base_AudioManager.h"

#include "Sys_Debug.h"

#include "OgreTexture.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

namespace Game
{
namespace
{
MiniGameServices& WheresWhatServices()
{
    return MiniGameServices::Get();
}

constexpr const char* WHERESWHAT_CONTROLLER_PREFIX = "MinigameWheresWhat";
// Buttons 1 to 4 of the controller file move the pin left, right, up and down.
constexpr long WHERESWHAT_BUTTON_LEFT = 1;
// Leaves time for the reveal, which has a step each second. With four players the wait is 6 + 4 =
// 10 seconds: pins appear at 1 to 4, the last one is animated at 5, and the solution comes at 6
// and stays for about 4 seconds.
constexpr float WHERESWHAT_RESULT_BASE_TIME = 6.0f;

// A straight line on the flat map, not the distance over the globe.
float WheresWhatDistance(WheresWhat::Point a, WheresWhat::Point b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}
} // namespace

Sys::TypedExternalVariable<float> WheresWhat::ms_cursorSpeed("WheresWhat_CursorSpeed", "", 10.0f,
                                                             Sys::AnyFloat());
Sys::TypedExternalVariable<float> WheresWhat::ms_aiInnerCircleChance("WheresWhat_AI_InnerCircleChance", "", 0.2f,
                                                                     Sys::AnyFloat());
Sys::TypedExternalVariable<float> WheresWhat::ms_aiInnerCircleRadius("WheresWhat_AI_InnerCircleRadius", "", 200.0f,
                                                                     Sys::AnyFloat());
Sys::TypedExternalVariable<float> WheresWhat::ms_aiMiddleCircleChance("WheresWhat_AI_MiddleCircleChance", "", 0.2f,
                                                                      Sys::AnyFloat());
Sys::TypedExternalVariable<float> WheresWhat::ms_aiMiddleCircleRadius("WheresWhat_AI_MiddleCircleRadius", "",
                                                                      1000.0f, Sys::AnyFloat());
Sys::TypedExternalVariable<float> WheresWhat::ms_aiOuterCircleChance("WheresWhat_AI_OuterCircleChance", "", 0.2f,
                                                                     Sys::AnyFloat());
Sys::TypedExternalVariable<float> WheresWhat::ms_aiOuterCircleRadius("WheresWhat_AI_OuterCircleRadius", "", 2000.0f,
                                                                     Sys::AnyFloat());
Sys::TypedExternalVariable<float> WheresWhat::ms_aiPlacePinTime("WheresWhat_AI_PlacePinTime", "", 1.0f,
                                                                Sys::AnyFloat());
Sys::TypedExternalVariable<float> WheresWhat::ms_aiFinishAnswerTime("WheresWhat_AI_FinishAnswerTime", "", 1.0f,
                                                                    Sys::AnyFloat());

// A list shorter than NUM_CURSORS would still compile and leave null names at its end, so the two
// must be changed together.
const char* const WheresWhat::CURSOR_FILES[CursorPack::NUM_CURSORS] = {
    "WlW_cursor_grau.psd",     "WlW_cursor_gruen.psd", "WlW_cursor_lila.psd",  "WlW_cursor_blau.psd",
    "WlW_cursor_tuerkies.psd", "WlW_cursor_gelb.psd",  "WlW_cursor_orange.psd", "WlW_cursor_braun.psd",
    "WlW_cursor_schwarz.psd",  "WlW_cursor_weiss.psd"};

MiniGame::Descriptor WheresWhat::ms_descriptor(Options::MINIGAME_WHERESWHAT, &WheresWhat::Create, "Data/WoLiegtWas",
                                               RESOURCEGROUP);

WheresWhat::WheresWhat(WeakPtr<MiniGameConfig> config)
    : QuizGameQuestionAndAnswer(config, TARGET_SCORE), m_cursorPack(CURSOR_FILES, RESOURCEGROUP),
      m_questionStream(1), m_map(WheresWhatServices().GetSceneManager()),
      m_delegateConfirmSelection("ConfirmSelection", *this, &WheresWhat::OnConfirmSelection), m_timer(0.0f),
      m_numPinsDrawn(0), m_selectionConfirmed(0), m_wasMapVisible(0), m_showTryQuitPopup(0), m_result{0.0f, 0.0f},
      m_cursorMoveActive(0), m_cursorTimer(0.0f), m_pxHelperLeft(0), m_pxHelperRight(0), m_pxHelperTop(0),
      m_pxHelperBottom(0), m_pxHelperWidth(0), m_pxHelperHeight(0), m_spHelperLeft(0), m_spHelperRight(0),
      m_spHelperTop(0), m_spHelperBottom(0), m_spHelperWidth(0), m_spHelperHeight(0)
{
    m_gui.SetMiniGame(this);
    m_gui.SetConfig(config);
    m_gui.SetMaxScore(TARGET_SCORE);
    m_map.setRenderQueueGroup(MAP_RENDER_QUEUE_GROUP);
    SetDisablePreRoundAudio(0);
    SetDisableQuestionAudio(0);
    SetTimeoutEnabled(0);
    // A missing config counts as no players, which leaves the base time alone.
    const unsigned int players = config.IsNull() ? 0 : config->numPlayers;
    SetResultWaitTime(WHERESWHAT_RESULT_BASE_TIME + static_cast<float>(players));
    SetWaitForCameraReset(0);
    // A record without the place's two coordinates cannot be played.
    m_questionStream.SetRequiredFields(QuestionDatabase::FieldBit(QDBF_ANSWER2) |
                                       QuestionDatabase::FieldBit(QDBF_ANSWER3));
    // The content holds pointers to members of this object, so they stay valid for as long as the
    // game exists.
    Content content;
    content.display = &m_gui;
    content.music = "mus_tra_10.fsb";
    content.databaseFile = DATABASE_FILE;
    content.database = &m_questionDatabase;
    content.stream = &m_questionStream;
    content.streamGroup = RESOURCEGROUP;
    SetContent(content);
}

WheresWhat::~WheresWhat() {}

MiniGame* WheresWhat::Create(WeakPtr<MiniGameConfig> config)
{
    return new WheresWhat(config);
}

WheresWhat::Point WheresWhat::ClampToMap(Point km)
{
    // Written so that a coordinate that is not a number ends on the map's edge.
    km.x = km.x > MAP_WIDTH_KM ? MAP_WIDTH_KM : (km.x >= 0.0f ? km.x : 0.0f);
    km.y = km.y > MAP_HEIGHT_KM ? MAP_HEIGHT_KM : (km.y >= 0.0f ? km.y : 0.0f);
    return km;
}

// The question gives the place as a position on a reference picture. Half of REFERENCE_WIDTH
// becomes half of MAP_WIDTH_KM, and a position outside the picture ends on the map's edge.
WheresWhat::Point WheresWhat::PlaceFromReference(int x, int y)
{
    return ClampToMap(Point{MAP_WIDTH_KM * static_cast<float>(x) / REFERENCE_WIDTH,
                            MAP_HEIGHT_KM * static_cast<float>(y) / REFERENCE_HEIGHT});
}

bool WheresWhat::IsComputer(unsigned int player) const
{
    return WheresWhatServices().GetPlayer(player).GetCpuPlayer() != 0;
}

void WheresWhat::UpdateControllerConfig()
{
    ConfigureController(WHERESWHAT_CONTROLLER_PREFIX);
}

// Loading

void WheresWhat::BeginLoadImpl()
{
    QuizGameQuestionAndAnswer::BeginLoadImpl();
    m_mapLoader.SetResource("Texture", "WlW_Weltkarte.psd", RESOURCEGROUP);
    m_loader.Reset();
    // The cursors and the map load as one group, while the sound loads on its own; this is why
    // IsLoadedImpl and IsUnloadedImpl ask about both.
    m_loader.AddObject(&m_cursorPack);
    m_loader.AddObject(&m_mapLoader);
    m_loader.BeginLoad();
    m_sfxWlwMark00.Init(WheresWhatServices().GetAudioManager(), Base::AudioManager::ST_SOUNDEFFECT,
                        "sfx_wlwmark_00.fsb", "General", 0);
}

void WheresWhat::EndLoadImpl()
{
    QuizGameQuestionAndAnswer::EndLoadImpl();
    // The map can take its texture only now, when the loader has finished with it.
    m_map.setTexture(Ogre::static_pointer_cast<Ogre::Texture>(m_mapLoader.GetResource()));
    ConfigureController(WHERESWHAT_CONTROLLER_PREFIX);
}

bool WheresWhat::IsLoadedImpl()
{
    return QuizGameQuestionAndAnswer::IsLoadedImpl() && m_loader.IsLoaded() && m_sfxWlwMark00.IsLoaded();
}

void WheresWhat::BeginUnloadImpl()
{
    // The services hold a pointer to the cursor pack and the map holds a reference to its texture.
    // Both are withdrawn before the loader starts to unload what they refer to.
    WheresWhatServices().SetCursorPack(nullptr);
    m_map.setTexture(Ogre::TexturePtr());
    SetMapVisible(false);
    QuizGameQuestionAndAnswer::BeginUnloadImpl();
    m_loader.BeginUnload();
    m_sfxWlwMark00.Quit(0);
}

void WheresWhat::EndUnloadImpl()
{
    QuizGameQuestionAndAnswer::EndUnloadImpl();
}

bool WheresWhat::IsUnloadedImpl()
{
    return QuizGameQuestionAndAnswer::IsUnloadedImpl() && m_loader.IsUnloaded() && m_sfxWlwMark00.IsUnloaded();
}

void WheresWhat::OnInit()
{
    QuizGameQuestionAndAnswer::OnInit();
    WheresWhatServices().SetCursorPack(&m_cursorPack);
}

void WheresWhat::OnQuit()
{
    WheresWhatServices().SetCursorPack(nullptr);
    QuizGameQuestionAndAnswer::OnQuit();
}

void WheresWhat::ForceFinish()
{
    QuizGameQuestionAndAnswer::ForceFinish();
    // The game's end must not leave the map drawn over what the host shows next.
    SetMapVisible(false);
    // Cleared so that leaving a pause after this does not show the map again.
    m_wasMapVisible = 0;
}

void WheresWhat::OnPauseEnter()
{
    QuizGameQuestionAndAnswer::OnPauseEnter();
    // Remembers whether the map was showing, because a pause can fall in a phase without it. Only
    // the map quad is switched here; the movie's helper keeps its state.
    m_wasMapVisible = m_map.getVisible() ? 1 : 0;
    m_map.setVisible(false);
}

void WheresWhat::OnPauseLeave()
{
    m_map.setVisible(m_wasMapVisible != 0);
    QuizGameQuestionAndAnswer::OnPauseLeave();
}

// The map box

void WheresWhat::Update(float seconds)
{
    // The box is read from the movie, so the movie is updated first, and the base update comes
    // last so that the phase handlers it runs work with this frame's box.
    m_gui.Update(seconds);
    UpdateHelperGeometry();
    QuizGameQuestionAndAnswer::Update(seconds);
}

void WheresWhat::SetMapVisible(bool visible)
{
    m_gui.SetHelperVisible(visible);
    m_map.setVisible(visible);
    // Puts the map in its place at once instead of at the next Update.
    UpdateHelperGeometry();
}

// Keeps the same box twice: the sp values in movie units, where the pins are placed, and the px
// values in screen pixels, where clicks arrive and the map is drawn. If the movie gives no answer,
// the size stays zero and the conversions that divide by it refuse to work.
void WheresWhat::UpdateHelperGeometry()
{
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    m_gui.GetHelperPosAndSize(x, y, width, height);
    // The map fills only part of the helper's height. Multiplying before dividing keeps the
    // integer division from cutting the ratio down to zero.
    height = height * MAP_HEIGHT_PART / MAP_HEIGHT_WHOLE;
    y += static_cast<int>(MAP_TOP_OFFSET);
    m_spHelperLeft = static_cast<unsigned>(x > 0 ? x : 0);
    m_spHelperTop = static_cast<unsigned>(y > 0 ? y : 0);
    m_spHelperWidth = width;
    m_spHelperHeight = height;
    // Converts the variables in place, so the movie-unit values must have been stored before this
    // call.
    WheresWhatServices().ConvertScaleformToScreen(x, y, width, height);
    m_pxHelperLeft = x;
    m_pxHelperTop = y;
    m_pxHelperWidth = width;
    m_pxHelperHeight = height;
    m_spHelperRight = m_spHelperLeft + m_spHelperWidth;
    m_spHelperBottom = m_spHelperTop + m_spHelperHeight;
    m_pxHelperRight = m_pxHelperLeft + static_cast<int>(m_pxHelperWidth);
    m_pxHelperBottom = m_pxHelperTop + static_cast<int>(m_pxHelperHeight);
    m_map.setTransform(m_pxHelperLeft, m_pxHelperTop, m_pxHelperWidth, m_pxHelperHeight);
}

// Does not clamp: a pixel outside the box gives a point outside the map, so the caller checks the
// bounds first. With a box starting at 100 and 500 wide, pixel 350 is 250 in, which is half of
// MAP_WIDTH_KM.
bool WheresWhat::PixelToKm(unsigned int px, unsigned int py, Point& km) const
{
    // A box of no size (a movie that does not answer) converts nothing.
    if (m_pxHelperWidth == 0 || m_pxHelperHeight == 0)
        return false;
    // The subtraction is done in signed 64 bits because a pixel left of the box would wrap in
    // unsigned arithmetic.
    const float dx = static_cast<float>(static_cast<long long>(px) - m_pxHelperLeft);
    const float dy = static_cast<float>(static_cast<long long>(py) - m_pxHelperTop);
    km.x = dx / static_cast<float>(m_pxHelperWidth) * MAP_WIDTH_KM;
    km.y = dy / static_cast<float>(m_pxHelperHeight) * MAP_HEIGHT_KM;
    return true;
}

// The result is relative to the box's top left corner, not to the stage, and is truncated to whole
// units. In a box 600 units wide, a point a quarter of the way across the map gives x = 150.
void WheresWhat::KmToBoxStage(Point km, int& x, int& y) const
{
    const float sx = static_cast<float>(m_spHelperLeft) + static_cast<float>(m_spHelperWidth) * km.x / MAP_WIDTH_KM;
    const float sy = static_cast<float>(m_spHelperTop) + static_cast<float>(m_spHelperHeight) * km.y / MAP_HEIGHT_KM;
    x = static_cast<int>(sx - static_cast<float>(m_spHelperLeft));
    y = static_cast<int>(sy - static_cast<float>(m_spHelperTop));
}

// A round

void WheresWhat::OnRoundInitLeave()
{
    QuizGameQuestionAndAnswer::OnRoundInitLeave();
    m_currentQuestion = m_questionStream.AcquireQuestion();
    // Answers 2 and 3 carry the place's coordinates, while answer 1 is the text shown with the
    // result. Without a question the place falls back to the map's corner.
    m_result = m_currentQuestion.IsNull()
                   ? Point{0.0f, 0.0f}
                   : PlaceFromReference(m_currentQuestion->GetAnswerAsInt(2), m_currentQuestion->GetAnswerAsInt(3));
    m_gui.ResetPins();
    // Clears hasEntered as well, so pins from the previous round cannot count in this one.
    for (PlayerEntry& entry : m_playerEntries)
        entry = PlayerEntry();
    for (unsigned int i = 0; i < GetNumPlayers() && i < MAX_PLAYERS; ++i)
        m_gui.SetScore(i, "---");
}

void WheresWhat::OnPreRoundEnter()
{
    QuizGameQuestionAndAnswer::OnPreRoundEnter();
    m_gui.SetQuestion(m_currentQuestion.IsNull() ? nullptr : m_currentQuestion->GetQuestionText());
    m_gui.SetQuestionVisible(1);
    m_timer = PRE_ROUND_TIME;
    if (!m_currentQuestion.IsNull() && m_currentQuestion->HasAudio())
    {
        const float length = m_currentQuestion->GetAudio()->GetLengthSeconds();
        // The timer starts at the longer of the fixed time and the spoken question.
        if (length > m_timer)
            m_timer = length;
        m_currentQuestion->GetAudio()->Play();
    }
}

void WheresWhat::OnPreRoundUpdate()
{
    QuizGameQuestionAndAnswer::OnPreRoundUpdate();
    m_timer -= WheresWhatServices().GetUpdateTime();
}

// A player without a character keeps whatever pin colour was set before.
void WheresWhat::OnPreRoundLeave()
{
    QuizGameQuestionAndAnswer::OnPreRoundLeave();
    for (unsigned int i = 0; i < MAX_PLAYERS; ++i)
    {
        if (const CharacterCandidate* character = WheresWhatServices().GetPlayer(i).GetCharacter())
            m_gui.SetPinColor(i, static_cast<unsigned int>(character->GetColor()));
    }
}

// Starts one player's turn, so everything that belongs to a turn is reset here: the confirmation,
// the button repeat and the idle time. OnShowQuestionLeave undoes the subscription and the pointer
// setup.
void WheresWhat::OnShowQuestionEnter()
{
    QuizGameQuestionAndAnswer::OnShowQuestionEnter();
    const unsigned int player = GetCurrentPlayer();
    m_gui.SetQuestionVisible(1);
    SetMapVisible(true);
    m_gui.SetPinEnabled(player, 0);
    m_selectionConfirmed = 0;
    m_cursorMoveActive = 0;
    m_humanIdle = 0.0f;
    m_gui.Subscribe(m_delegateConfirmSelection);
    if (IsComputer(player))
    {
        // The computer player is given the true place to work from. It needs neither pointer nor
        // buttons, so the rest is skipped.
        m_ai.Init(m_result);
        return;
    }
    // The argument is a bit mask with one bit per player; player 2 gives binary 100.
    WheresWhatServices().SetActivePlayerPointers(1ul << player);
    VirtualController* controller = WheresWhatServices().GetPlayer(player).GetController();
    // The order must match the button numbers, which run on from WHERESWHAT_BUTTON_LEFT as left,
    // right, up, down. Without a controller all four become null.
    WeakPtr<Button>* buttons[] = {&m_controllerLeft, &m_controllerRight, &m_controllerUp, &m_controllerDown};
    for (long i = 0; i < 4; ++i)
        *buttons[i] = controller ? controller->GetButtonByID(WHERESWHAT_BUTTON_LEFT + i) : nullptr;
}

// Input is handled in a fixed order: confirmation, computer player, idle limit, click, then
// buttons. A frame that acts on one of them returns before the later ones.
void WheresWhat::OnShowQuestionUpdate()
{
    QuizGameQuestionAndAnswer::OnShowQuestionUpdate();
    const unsigned int player = GetCurrentPlayer();
    const bool computer = IsComputer(player);
    if (computer)
    {
        m_ai.Update(WheresWhatServices().GetUpdateTime());
        if (m_ai.HasSelected())
            m_selectionConfirmed = 1;
    }
    // The OK button and the idle limit only set the flag, so their turn is closed here at the next
    // update.
    if (m_selectionConfirmed)
    {
        GetPlayer(player)->SetPlayingThisTurn(0);
        SetPlayerDone(player, 1);
        return;
    }
    if (computer)
    {
        // hasEntered lets the computer's pin be placed once, not again each frame.
        if (m_ai.HasPlacedPin() && !m_playerEntries[player].hasEntered)
            SetCurrentPin(m_ai.GetPinPosition());
        return;
    }
    m_humanIdle += WheresWhatServices().GetUpdateTime();
    if (m_humanIdle >= HUMAN_IDLE_LIMIT)
    {
        // An idle player without a pin gets one in the middle of the map, so that the result has a
        // position to measure from.
        if (!m_playerEntries[player].hasEntered)
            SetCurrentPin(Point{0.5f * MAP_WIDTH_KM, 0.5f * MAP_HEIGHT_KM});
        m_selectionConfirmed = 1;
        return;
    }
    unsigned int px = 0;
    unsigned int py = 0;
    if (ReadClick(px, py))
    {
        // Signed 64-bit values let a click close to the screen's edge become negative, where
        // unsigned ones would wrap.
        const long long x = static_cast<long long>(px) - CLICK_OFFSET;
        const long long y = static_cast<long long>(py) - CLICK_OFFSET;
        Point km;
        // Both edges count as inside, so a click on the right edge gives exactly MAP_WIDTH_KM.
        if (x >= m_pxHelperLeft && x <= m_pxHelperRight && y >= m_pxHelperTop && y <= m_pxHelperBottom &&
            PixelToKm(static_cast<unsigned int>(x), static_cast<unsigned int>(y), km))
        {
            SYS_TRACE(Sys::Debug::CHANNEL_FLOW, "!!!! Mouse input at %d, %d", static_cast<int>(x), static_cast<int>(y));
            SetCurrentPin(km);
        }
        // A click uses up the frame even when it misses the map, so buttons are not read as well.
        return;
    }
    // Buttons only move a pin that exists; the first one has to come from a click or the idle
    // limit.
    if (!m_playerEntries[player].hasEntered)
        return;
    int dx = 0;
    int dy = 0;
    if (!ReadDirection(dx, dy))
    {
        // Releasing the buttons ends the repeat, so the next press moves the pin without waiting.
        m_cursorMoveActive = 0;
        return;
    }
    if (m_cursorMoveActive)
        m_cursorTimer -= WheresWhatServices().GetUpdateTime();
    else
    {
        m_cursorMoveActive = 1;
        // A fresh press starts at zero and so moves the pin at once; holding it then repeats after
        // each CURSOR_REPEAT_TIME.
        m_cursorTimer = 0.0f;
    }
    if (m_cursorTimer <= 0.0f)
    {
        MoveCurrentPin(dx, dy);
        // The timer is set anew, not added to, so a long frame still moves the pin by one step
        // only.
        m_cursorTimer = CURSOR_REPEAT_TIME;
    }
}

void WheresWhat::MoveCurrentPin(int dx, int dy)
{
    // One screen pixel of the map; a box of no size moves nothing.
    if (m_pxHelperWidth == 0 || m_pxHelperHeight == 0)
        return;
    const Point from = m_playerEntries[GetCurrentPlayer()].kmPos;
    const Point to{from.x + static_cast<float>(dx) * (MAP_WIDTH_KM / static_cast<float>(m_pxHelperWidth)),
                   from.y + static_cast<float>(dy) * (MAP_HEIGHT_KM / static_cast<float>(m_pxHelperHeight))};
    // At the map's edge the clamped point equals the old one, and SetCurrentPin then does nothing:
    // no sound, and the idle time keeps running.
    SetCurrentPin(ClampToMap(to));
}

void WheresWhat::OnShowQuestionLeave()
{
    const unsigned int player = GetCurrentPlayer();
    if (IsComputer(player))
        m_ai.Quit();
    else
        WheresWhatServices().SetActivePlayerPointers(0);
    m_gui.Unsubscribe(m_delegateConfirmSelection);
    m_gui.SetOkButtonEnabled(0);
    // Hides the pin from the players who follow. Its position stays in m_playerEntries for the
    // result.
    m_gui.SetPinEnabled(player, 0);
    QuizGameQuestionAndAnswer::OnShowQuestionLeave();
}

// Placing and moving share this path. The first pin switches on the marker and, for a human, the
// OK button; later calls with an unchanged position return early.
void WheresWhat::SetCurrentPin(Point km)
{
    const unsigned int player = GetCurrentPlayer();
    PlayerEntry& entry = m_playerEntries[player];
    if (!entry.hasEntered)
    {
        m_gui.SetPinEnabled(player, 1);
        if (!IsComputer(player))
            m_gui.SetOkButtonEnabled(1);
    }
    else if (entry.kmPos.x == km.x && entry.kmPos.y == km.y)
        return;
    // Only a pin that moves is play: clicks on the same spot do not keep a turn open.
    m_humanIdle = 0.0f;
    int x = 0;
    int y = 0;
    KmToBoxStage(km, x, y);
    m_gui.SetPinPosition(player, x, y);
    SYS_TRACE(Sys::Debug::CHANNEL_FLOW, "!!!! Showing pin at sp %d, %d", x, y);
    SYS_TRACE(Sys::Debug::CHANNEL_FLOW, "!!!! Storing pin at km %d, %d", static_cast<int>(km.x),
              static_cast<int>(km.y));
    // Kilometres are what is kept; the stage position above is only for display and has lost its
    // fraction.
    entry.kmPos = km;
    entry.hasEntered = 1;
    m_sfxWlwMark00.Play();
}

// Called by the movie through the delegate. It only raises the flag that OnShowQuestionUpdate acts
// on, so the turn does not change in the middle of a callback.
u32 WheresWhat::OnConfirmSelection(void*) const
{
    // The OK button is shown only once the player has a pin; a call before that is ignored.
    WheresWhat* self = const_cast<WheresWhat*>(this);
    // Falls back to entry 0 when the current player is no valid index, which keeps the read inside
    // the array.
    if (m_playerEntries[GetCurrentPlayer() < MAX_PLAYERS ? GetCurrentPlayer() : 0].hasEntered)
        self->m_selectionConfirmed = 1;
    return 0;
}

// The result

void WheresWhat::OnShowResultEnter()
{
    QuizGameQuestionAndAnswer::OnShowResultEnter();
    m_timer = 0.0f;
    m_numPinsDrawn = 0;
    SetMapVisible(true);
    // Answer 1 takes the place of the question text while the pins are revealed.
    m_gui.SetQuestion(m_currentQuestion.IsNull() ? nullptr : m_currentQuestion->GetAnswerText(1));
    m_gui.SetQuestionVisible(1);
    for (unsigned int i = 0; i < MAX_PLAYERS; ++i)
    {
        if (GetPlayer(i)->IsPlaying())
            m_playerEntries[i].distance = WheresWhatDistance(m_result, m_playerEntries[i].kmPos);
        // Clears the done mark that each turn left behind.
        SetPlayerDone(i, 0);
    }
    m_showTryQuitPopup = 1;
}

void WheresWhat::OnShowResultUpdate()
{
    QuizGameQuestionAndAnswer::OnShowResultUpdate();
    m_timer += WheresWhatServices().GetUpdateTime();
    // Compares whole seconds with the steps taken. The first step runs when the timer reaches 1,
    // and after a long frame the steps catch up one per update, so none is skipped.
    if (static_cast<unsigned int>(m_timer) != m_numPinsDrawn)
    {
        ResultStep(m_numPinsDrawn);
        ++m_numPinsDrawn;
    }
}

// With two players, step 0 shows pin 0, step 1 shows pin 1 and animates pin 0, step 2 animates pin
// 1, and step 3 shows the solution and gives the point. Later steps do nothing.
void WheresWhat::ResultStep(unsigned int step)
{
    const unsigned int n = static_cast<unsigned int>(GetNumPlayers());
    if (step < n)
    {
        if (GetPlayer(step)->IsPlaying())
        {
            m_gui.SetPinEnabled(step, 1);
            char text[32];
            // Rounded to whole kilometres for display only: 1234.6 appears as 1235km, while the
            // winner is found from the full value.
            std::snprintf(text, sizeof text, "%.0fkm", static_cast<double>(m_playerEntries[step].distance));
            m_gui.SetScore(step, text);
            m_sfxWlwMark00.Play();
        }
        if (step >= 1 && GetPlayer(step - 1)->IsPlaying())
            m_gui.AnimatePin(step - 1);
    }
    else if (step == n)
    {
        if (n >= 1 && GetPlayer(n - 1)->IsPlaying())
            m_gui.AnimatePin(n - 1);
    }
    else if (step == n + 1)
    {
        int x = 0;
        int y = 0;
        KmToBoxStage(m_result, x, y);
        m_gui.SetEarthquakePosition(x, y);
        m_gui.SetEarthquakeEnabled(1);
        m_sfxQuizresolve00.Play();
        float best = FLT_MAX;
        unsigned long winner = NO_PLAYER;
        // The comparison is strict, so of two equal distances the player with the lower index
        // wins.
        for (unsigned int i = 0; i < n && i < MAX_PLAYERS; ++i)
        {
            if (GetPlayer(i)->IsPlaying() && m_playerEntries[i].distance < best)
            {
                best = m_playerEntries[i].distance;
                winner = i;
            }
        }
        // If nobody is playing, no winner is found, and no point, applause or comment follows.
        if (winner != NO_PLAYER)
        {
            MiniGameServices& services = WheresWhatServices();
            services.PlayApplause();
            GetPlayer(static_cast<unsigned int>(winner))->AddScore(1);
            PlayPlayerWin(winner);
            services.SetSignal(AudioCommentsManager::S_GAME_RIGHT_ANSWER);
        }
    }
}

void WheresWhat::OnShowResultLeave()
{
    SetMapVisible(false);
    m_gui.SetQuestionVisible(0);
    m_gui.SetEarthquakeEnabled(0);
    // Covers all player slots, because the reveal switched the pins back on.
    for (unsigned int i = 0; i < MAX_PLAYERS; ++i)
        m_gui.SetPinEnabled(i, 0);
    QuizGameQuestionAndAnswer::OnShowResultLeave();
    m_showTryQuitPopup = 0;
}

void WheresWhat::OnTryQuitLeave()
{
    QuizGameQuestionAndAnswer::OnTryQuitLeave();
    m_gui.SetQuestionVisible(0);
}

void WheresWhat::OnRoundQuitEnter()
{
    // The question goes back to the stream while the pointer still names it; only then is the
    // pointer cleared.
    m_questionStream.ReleaseQuestion(m_currentQuestion);
    m_currentQuestion = nullptr;
    SetMapVisible(false);
    QuizGameQuestionAndAnswer::OnRoundQuitEnter();
}
} // namespace Game
