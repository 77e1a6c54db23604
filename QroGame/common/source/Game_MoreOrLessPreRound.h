// The presentation of the more-or-less game's two collections before each question: for each
// in turn a box opens in the display, the item's pictures pour into it one by one, stay a
// moment, and the box closes. The movie reports the end of opening and closing with
// "QuizBoxVisible"; a movie that never reports keeps the presentation waiting. Main thread
// only.
#pragma once

#include "Game_BaseGui.h"

#include "Sys_StatemachineOwner.h"
#include "Sys_WeakPtr.h"

#include "OgreTexture.h"

namespace Game
{
class MoreOrLess;
class MoreOrLessGui;
class MoreOrLessDisplayObjects;

class MoreOrLessPreRound : public Sys::StatemachineOwner<MoreOrLessPreRound>
{
    friend class Sys::StatemachineOwner<MoreOrLessPreRound>;

public:
    enum State
    {
        S_INIT = 0,
        S_SHOW = 1,
        S_POPULATE = 2,
        S_WAIT = 3,
        S_HIDE = 4,
        S_COLLECTION_DONE = 5,
        S_WAIT_UNLOAD = 6,
        S_QUIT = 7
    };
    static constexpr unsigned int NUM_COLLECTIONS = 2;
    static constexpr float SHOW_TIME = 2.0f;
    static constexpr float POPULATE_TIME = 4.0f;
    static constexpr float WAIT_TIME = 3.0f;
    static constexpr unsigned char RENDER_QUEUE_GROUP = 101;
    // Process steps sent to the current state.
    static constexpr unsigned int EVENT_PAUSE = Sys::PS_USER;
    static constexpr unsigned int EVENT_RESUME = Sys::PS_USER + 1;

    MoreOrLessPreRound(WeakPtr<MoreOrLess> instance, WeakPtr<MoreOrLessGui> gui);
    ~MoreOrLessPreRound();

    void SetCollection(unsigned int collection, Ogre::TexturePtr image, unsigned int count);
    void Init();
    void Update();
    void Quit();
    bool IsFinished() const { return GetCurrentState() == S_QUIT; }
    using Sys::StatemachineOwner<MoreOrLessPreRound>::GetCurrentState;
    void OnPauseEnter();
    void OnPauseLeave();

    // The "QuizBoxVisible" call: one argument, the box's visibility.
    u32 OnQuizBoxVisibilityChanged(void* params) const;

    // For tests.
    MoreOrLessDisplayObjects* GetDisplayObjects() const { return m_displayObjects; }
    unsigned int GetCurrentCollection() const { return m_currentCollection; }
    int IsQuizBoxVisible() const { return m_isQuizBoxVisible; }

private:
    struct Collection
    {
        Ogre::TexturePtr image;
        unsigned int count = 0;
    };

    static const Definition& GetStatemachineDefinition();
    void StateInit(Sys::ProcessState ps);
    void StateShow(Sys::ProcessState ps);
    void StatePopulate(Sys::ProcessState ps);
    void StateWait(Sys::ProcessState ps);
    void StateHide(Sys::ProcessState ps);
    void StateCollectionDone(Sys::ProcessState ps);
    void StateWaitUnload(Sys::ProcessState ps);
    void StateQuit(Sys::ProcessState ps);
    bool TransitionAlways() { return true; }
    bool TransitionBoxShown();
    bool TransitionTimeUp() { return m_timer <= 0.0f; }
    bool TransitionBoxHidden() { return !m_isQuizBoxVisible; }
    bool TransitionMoreCollections() { return m_currentCollection < NUM_COLLECTIONS; }
    bool TransitionUnloaded();

    // Pause and resume in the states that show pictures.
    void HandlePause(Sys::ProcessState ps);
    // The display objects at the box of the movie.
    void PlaceAtBox();

    WeakPtr<MoreOrLess> m_instance;
    WeakPtr<MoreOrLessGui> m_gui;
    MoreOrLessDisplayObjects* m_displayObjects;
    Collection m_collections[NUM_COLLECTIONS];
    unsigned int m_currentCollection;
    BaseGui::Delegate<MoreOrLessPreRound> m_onQuizBoxVisibilityChangedDelegate;
    int m_isQuizBoxVisible;
    bool m_subscribed;
    float m_timer;
};
} // namespace Game
