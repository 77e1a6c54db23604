// The geography quiz. Each round names a place (and reads it aloud); every player in turn sets
// a pin on a world map, with the pointer and then the direction buttons, and confirms it with the
// movie's OK button (a computer player through its own opponent). Then the pins are revealed one
// per second with their distance to the place, a marker shows the real place, and the closest
// pin (the lower player on a tie) scores a point. First to 4 points wins, with the quiz base's
// tie and sudden-death rules.
//
// Positions are kilometres on a flat map, 40075 wide and 22263 high; the question file stores a
// place as pixels of a 1440 x 800 reference map. The map is a screen surface laid into the
// movie's map box, whose place and size the movie reports every frame.
//
// Reached only through its registry entry (identifier 10). The console input (pointer and
// direction buttons) lives in Game_WiiWheresWhat.cpp. Main thread only.
#pragma once

#include "Game_BaseGui.h"
#include "Game_CursorPack.h"
#include "Game_QuestionDatabase.h"
#include "Game_QuestionStream.h"
#include "Game_QuizGameQuestionAndAnswer.h"
#include "Game_WheresWhatAI.h"
#include "Game_WheresWhatGui.h"

#include "Base_AsyncOgreResource.h"
#include "Base_SimpleSurface.h"
#include "Base_Sound.h"

#include "Sys_ExternalVariable.h"
#include "Sys_GroupAsyncObject.h"

#include "os/os_types.h"

class Button;

namespace Game
{
class WheresWhat : public QuizGameQuestionAndAnswer
{
public:
    typedef WheresWhatAI::Point Point;

    struct PlayerEntry
    {
        int hasEntered = 0;
        Point kmPos{0.0f, 0.0f};
        float distance = 0.0f;
    };

    static constexpr const char* RESOURCEGROUP = "WoLiegtWas";
    static constexpr const char* DATABASE_FILE = "Wo liegt was.qdb";
    static constexpr unsigned int TARGET_SCORE = 4;
    static constexpr float MAP_WIDTH_KM = 40075.0f;
    static constexpr float MAP_HEIGHT_KM = 22263.0f;
    // The question file's reference map in pixels.
    static constexpr float REFERENCE_WIDTH = 1440.0f;
    static constexpr float REFERENCE_HEIGHT = 800.0f;
    // The map texture covers 444 of every 450 stage units of the box's height, 3 below its top.
    static constexpr unsigned int MAP_HEIGHT_PART = 444;
    static constexpr unsigned int MAP_HEIGHT_WHOLE = 450;
    static constexpr unsigned int MAP_TOP_OFFSET = 3;
    static constexpr unsigned char MAP_RENDER_QUEUE_GROUP = 90;
    static constexpr float PRE_ROUND_TIME = 5.0f;
    // A held direction button moves the pin at once and then every this many seconds.
    static constexpr float CURSOR_REPEAT_TIME = 0.5f;
    // Clicks land this many pixels right of and below the pin's point.
    static constexpr int CLICK_OFFSET = 2;
    // The game has no time-out of its own: a human who neither places nor moves his pin for this
    // long has his pin (the map's centre if he has none) confirmed, so his turn ends.
    static constexpr float HUMAN_IDLE_LIMIT = 30.0f;
    static const char* const CURSOR_FILES[CursorPack::NUM_CURSORS];

    explicit WheresWhat(WeakPtr<MiniGameConfig> config);
    ~WheresWhat() override;

    static MiniGame* Create(WeakPtr<MiniGameConfig> config);
    static Point GetMapDimensionsKm() { return Point{MAP_WIDTH_KM, MAP_HEIGHT_KM}; }
    // A place of the question file (reference-map pixels) in km, held on the map.
    static Point PlaceFromReference(int x, int y);
    static Point ClampToMap(Point km);

    void Update(float seconds) override;
    void ForceFinish() override;
    unsigned int GetNumRounds() const override { return 0xFFFFFFFFu; }
    bool SupportParallelPlaying() const override { return false; }
    void UpdateControllerConfig() override;
    MiniGameBaseGui* GetGui() override { return &m_gui; }
    Options::MiniGames GetGameID() const override { return Options::MINIGAME_WHERESWHAT; }
    PlayerOrder GetPlayerOrder() const override { return PLAYERORDER_SEQUENTIALLY; }
    ScoreType GetScoreType() const override { return ST_POINTS; }
    bool HandlePlayerDone() const override { return false; }
    bool ShowTryQuitPopup() const override { return m_showTryQuitPopup != 0; }

    void OnInit() override;
    void OnQuit() override;
    void OnPauseEnter() override;
    void OnPauseLeave() override;
    void OnRoundInitLeave() override;
    void OnRoundQuitEnter() override;
    void OnTryQuitLeave() override;
    int IsPreRoundFinished() override { return m_timer <= 0.0f; }
    void OnPreRoundEnter() override;
    void OnPreRoundUpdate() override;
    void OnPreRoundLeave() override;
    void OnShowQuestionEnter() override;
    void OnShowQuestionUpdate() override;
    void OnShowQuestionLeave() override;
    void OnShowResultEnter() override;
    void OnShowResultUpdate() override;
    void OnShowResultLeave() override;

    // The movie's OK button ("ConfirmSelection"); a turn without a pin is not confirmed.
    u32 OnConfirmSelection(void* params) const;

    // The map box: read from the movie, the map's part of it, in viewport pixels, and the
    // surface placed there.
    void UpdateHelperGeometry();
    // A viewport pixel in km; false (nothing converted) while the map box has no size.
    bool PixelToKm(unsigned int px, unsigned int py, Point& km) const;
    // A km point in stage units relative to the map box.
    void KmToBoxStage(Point km, int& x, int& y) const;
    // Sets the current player's pin at a km point.
    void SetCurrentPin(Point km);

    // For tests.
    const PlayerEntry& GetPlayerEntry(unsigned int player) const { return m_playerEntries[player < 4 ? player : 0]; }
    Point GetPlace() const { return m_result; }
    WheresWhatGui& GetDisplay() { return m_gui; }
    Base::SimpleSurface& GetMap() { return m_map; }
    CursorPack& GetCursorPack() { return m_cursorPack; }
    WheresWhatAI& GetAI() { return m_ai; }
    float GetTimer() const { return m_timer; }
    int IsSelectionConfirmed() const { return m_selectionConfirmed; }
    void GetPixelBox(int& left, int& top, unsigned& width, unsigned& height) const
    {
        left = m_pxHelperLeft, top = m_pxHelperTop, width = m_pxHelperWidth, height = m_pxHelperHeight;
    }
    void GetStageBox(unsigned& left, unsigned& top, unsigned& width, unsigned& height) const
    {
        left = m_spHelperLeft, top = m_spHelperTop, width = m_spHelperWidth, height = m_spHelperHeight;
    }
    WeakPtr<QuestionLoader> GetCurrentQuestion() const { return m_currentQuestion; }

    static Sys::TypedExternalVariable<float> ms_cursorSpeed;
    static Sys::TypedExternalVariable<float> ms_aiInnerCircleChance;
    static Sys::TypedExternalVariable<float> ms_aiInnerCircleRadius;
    static Sys::TypedExternalVariable<float> ms_aiMiddleCircleChance;
    static Sys::TypedExternalVariable<float> ms_aiMiddleCircleRadius;
    static Sys::TypedExternalVariable<float> ms_aiOuterCircleChance;
    static Sys::TypedExternalVariable<float> ms_aiOuterCircleRadius;
    static Sys::TypedExternalVariable<float> ms_aiPlacePinTime;
    static Sys::TypedExternalVariable<float> ms_aiFinishAnswerTime;
    static Descriptor ms_descriptor;

protected:
    void BeginLoadImpl() override;
    void EndLoadImpl() override;
    bool IsLoadedImpl() override;
    void BeginUnloadImpl() override;
    void EndUnloadImpl() override;
    bool IsUnloadedImpl() override;

private:
    bool IsComputer(unsigned int player) const;
    void SetMapVisible(bool visible);
    // The human current player's input (Game_WiiWheresWhat.cpp): a released pointer button
    // with the pointer's position, and the first direction button held (dx, dy).
    bool ReadClick(unsigned int& px, unsigned int& py);
    bool ReadDirection(int& dx, int& dy);
    void MoveCurrentPin(int dx, int dy);
    void ResultStep(unsigned int step);

    // The game's own pictures beside the quiz base's content.
    Sys::GroupAsyncObject m_loader;
    WheresWhatGui m_gui;
    CursorPack m_cursorPack;
    QuestionStream m_questionStream;
    QuestionDatabase m_questionDatabase;
    Base::SimpleSurface m_map;
    Base::AsyncOgreResource m_mapLoader;
    WheresWhatAI m_ai;
    Base::Sound m_sfxWlwMark00;
    WeakPtr<Button> m_controllerLeft;
    WeakPtr<Button> m_controllerRight;
    WeakPtr<Button> m_controllerUp;
    WeakPtr<Button> m_controllerDown;
    BaseGui::Delegate<WheresWhat> m_delegateConfirmSelection;
    WeakPtr<QuestionLoader> m_currentQuestion;
    float m_timer;
    PlayerEntry m_playerEntries[MAX_PLAYERS];
    unsigned int m_numPinsDrawn;
    int m_selectionConfirmed;
    int m_wasMapVisible;
    int m_showTryQuitPopup;
    Point m_result;
    int m_cursorMoveActive;
    float m_cursorTimer;
    float m_humanIdle = 0.0f;
    // Signed: on a screen narrower than the stage the box may begin left of it.
    int m_pxHelperLeft, m_pxHelperRight, m_pxHelperTop, m_pxHelperBottom;
    unsigned int m_pxHelperWidth, m_pxHelperHeight;
    unsigned int m_spHelperLeft, m_spHelperRight, m_spHelperTop, m_spHelperBottom, m_spHelperWidth,
        m_spHelperHeight;
};
} // namespace Game
