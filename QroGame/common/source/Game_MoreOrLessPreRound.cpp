/*
 * Shows the collections one after another through a state machine that Update drives.
 * SetCollection has to supply the images before Init subscribes to the movie's report and starts
 * the machine. For each collection the box opens, its place is handed to the display objects, the
 * pictures are laid out in it, appear and stay, and then follow the box as it closes. The states
 * move on by m_timer, by the flag that the movie's report sets, or by the loading state of the
 * display objects.
 */
#include "Game_MoreOrLessPreRound.h"

#include "Game_MiniGameServices.h"
#include "Game_MoreOrLessDisplayObjects.h"
#include "Game_MoreOrLessGui.h"

#include "Sys_Debug.h"

namespace Game
{
MoreOrLessPreRound::MoreOrLessPreRound(WeakPtr<MoreOrLess> instance, WeakPtr<MoreOrLessGui> gui)
    : m_instance(instance), m_gui(gui), m_displayObjects(nullptr), m_currentCollection(0),
      m_onQuizBoxVisibilityChangedDelegate("QuizBoxVisible", *this, &MoreOrLessPreRound::OnQuizBoxVisibilityChanged),
      m_isQuizBoxVisible(0), m_subscribed(false), m_timer(0.0f)
{
    InitStatemachine(S_INIT);
}

MoreOrLessPreRound::~MoreOrLessPreRound()
{
    Quit();
}

const MoreOrLessPreRound::Definition& MoreOrLessPreRound::GetStatemachineDefinition()
{
    typedef MoreOrLessPreRound P;
    // Rows carry no state number, so they stand in the order of the State enum. After the first
    // collection m_currentCollection is 1 and the machine returns to S_SHOW; after the second it
    // is 2, and TransitionAlways leads on to S_WAIT_UNLOAD.
    static const Definition definition = {
        "Game::MoreOrLessPreRound",
        {{&P::StateInit, {{&P::TransitionAlways, S_SHOW}}},
         {&P::StateShow, {{&P::TransitionBoxShown, S_POPULATE}}},
         {&P::StatePopulate, {{&P::TransitionTimeUp, S_WAIT}}},
         {&P::StateWait, {{&P::TransitionTimeUp, S_HIDE}}},
         {&P::StateHide, {{&P::TransitionBoxHidden, S_COLLECTION_DONE}}},
         {&P::StateCollectionDone, {{&P::TransitionMoreCollections, S_SHOW}, {&P::TransitionAlways, S_WAIT_UNLOAD}}},
         {&P::StateWaitUnload, {{&P::TransitionUnloaded, S_QUIT}}},
         {&P::StateQuit, {}}}};
    return definition;
}

void MoreOrLessPreRound::SetCollection(unsigned int collection, Ogre::TexturePtr image, unsigned int count)
{
    SYS_ASSERT(collection < NUM_COLLECTIONS, "_collection < NUM_COLLECTIONS");
    if (collection >= NUM_COLLECTIONS)
        return;
    m_collections[collection].image = image;
    m_collections[collection].count = count;
}

void MoreOrLessPreRound::Init()
{
#ifdef QRO_DEBUG
    for (const Collection& collection : m_collections)
        SYS_ASSERT_TEXT(collection.image, "!m_collections[i].image.isNull()",
                        "All collections must have a valid image before Init() is called on MoreOrLessPreRound");
#endif
    if (!m_subscribed)
    {
        // Init may run again without a Quit between; the flag keeps the delegate from being
        // subscribed twice.
        m_gui->Subscribe(m_onQuizBoxVisibilityChangedDelegate);
        m_subscribed = true;
    }
    InitStatemachine(S_INIT);
}

void MoreOrLessPreRound::Update()
{
    // Taken down before the states run, so a state entered in this update starts with its full
    // time.
    m_timer -= MiniGameServices::Get().GetUpdateTime();
    UpdateStatemachine();
}

void MoreOrLessPreRound::Quit()
{
    // The machine ends while the display objects still exist, because several state handlers use
    // them without a null check.
    QuitStatemachine();
    if (m_displayObjects)
    {
        m_displayObjects->Unload();
        delete m_displayObjects;
        m_displayObjects = nullptr;
    }
    if (m_subscribed)
    {
        // The delegate is bound to this object, so it has to be unsubscribed before the object is
        // destroyed.
        m_gui->Unsubscribe(m_onQuizBoxVisibilityChangedDelegate);
        m_subscribed = false;
    }
    // The images are released here, so another run needs SetCollection again before Init.
    for (Collection& collection : m_collections)
        collection.image.reset();
}

void MoreOrLessPreRound::OnPauseEnter()
{
    if (GetCurrentState() != Sys::STATE_NONE)
        RunStatemachine(GetCurrentState(), static_cast<Sys::ProcessState>(EVENT_PAUSE));
}

void MoreOrLessPreRound::OnPauseLeave()
{
    if (GetCurrentState() != Sys::STATE_NONE)
        RunStatemachine(GetCurrentState(), static_cast<Sys::ProcessState>(EVENT_RESUME));
}

u32 MoreOrLessPreRound::OnQuizBoxVisibilityChanged(void* params) const
{
    const GFxParameters* parameters = static_cast<const GFxParameters*>(params);
    // A malformed call leaves the flag as it was, whereas a single argument that is neither a
    // boolean nor a number counts as hidden.
    if (!parameters || parameters->argCount != 1 || !parameters->args)
        return 0;
    const GFxValue& value = parameters->args[0];
    const_cast<MoreOrLessPreRound*>(this)->m_isQuizBoxVisible =
        value.IsBool() ? (value.GetBool() ? 1 : 0) : (value.IsNumber() && value.GetNumber() != 0.0 ? 1 : 0);
    return 0;
}

void MoreOrLessPreRound::PlaceAtBox()
{
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    m_gui->GetBoxHelper().GetPosAndSize(x, y, width, height);
    m_displayObjects->SetPosition(x, y);
    m_displayObjects->SetSize(width, height);
}

void MoreOrLessPreRound::HandlePause(Sys::ProcessState ps)
{
    if (!m_displayObjects)
        return;
    if (ps == static_cast<Sys::ProcessState>(EVENT_PAUSE))
        m_displayObjects->SetVisible(0);
    else if (ps == static_cast<Sys::ProcessState>(EVENT_RESUME))
        m_displayObjects->SetVisible(1);
}

// States

void MoreOrLessPreRound::StateInit(Sys::ProcessState ps)
{
    // Reset on leaving, so a run started again by Init begins with the first collection.
    if (ps == Sys::PS_LEAVE)
        m_currentCollection = 0;
}

void MoreOrLessPreRound::StateShow(Sys::ProcessState ps)
{
    switch (ps)
    {
    case Sys::PS_ENTER:
        m_timer = SHOW_TIME;
        // The second collection reuses the objects of the first, since only StateWaitUnload and
        // Quit delete them.
        if (!m_displayObjects)
        {
            m_displayObjects = new MoreOrLessDisplayObjects(MiniGameServices::Get().GetSceneManager());
            m_displayObjects->SetRenderQueueGroup(RENDER_QUEUE_GROUP);
            m_displayObjects->SetBackgroundColor(Ogre::ColourValue(0.0f, 0.0f, 0.0f, 0.0f));
        }
        m_displayObjects->BeginLoad();
        m_gui->SetBoxVisible(1);
        break;
    case Sys::PS_LEAVE:
        // The movie has reported the box open by now, and the box must be set before StatePopulate
        // lays the pictures out in it.
        PlaceAtBox();
        break;
    default:
        break;
    }
}

bool MoreOrLessPreRound::TransitionBoxShown()
{
    // An early report still waits for the 2 s of SHOW_TIME, and a late one or unfinished loading
    // holds the state beyond them.
    return m_timer <= 0.0f && m_isQuizBoxVisible && m_displayObjects && m_displayObjects->IsLoaded();
}

void MoreOrLessPreRound::StatePopulate(Sys::ProcessState ps)
{
    switch (ps)
    {
    case Sys::PS_ENTER:
    {
        m_timer = POPULATE_TIME;
        const Collection& collection = m_collections[m_currentCollection < NUM_COLLECTIONS ? m_currentCollection : 0];
        // Given the same time as the timer, so the pictures are all out when S_WAIT begins.
        m_displayObjects->Init(collection.image, POPULATE_TIME, collection.count);
        m_displayObjects->SetVisible(1);
        break;
    }
    case Sys::PS_UPDATE:
        m_displayObjects->Update(MiniGameServices::Get().GetUpdateTime());
        break;
    default:
        HandlePause(ps);
        break;
    }
}

void MoreOrLessPreRound::StateWait(Sys::ProcessState ps)
{
    switch (ps)
    {
    case Sys::PS_ENTER:
        m_timer = WAIT_TIME;
        break;
    case Sys::PS_UPDATE:
        m_displayObjects->Update(MiniGameServices::Get().GetUpdateTime());
        break;
    default:
        HandlePause(ps);
        break;
    }
}

void MoreOrLessPreRound::StateHide(Sys::ProcessState ps)
{
    switch (ps)
    {
    case Sys::PS_ENTER:
        // The opening report left the flag at 1, so TransitionBoxHidden waits until the movie
        // reports the closing.
        m_gui->SetBoxVisible(0);
        break;
    case Sys::PS_UPDATE:
        // The pictures follow the closing box.
        PlaceAtBox();
        m_displayObjects->Update(MiniGameServices::Get().GetUpdateTime());
        break;
    case Sys::PS_LEAVE:
        m_displayObjects->SetVisible(0);
        m_displayObjects->Quit();
        break;
    default:
        HandlePause(ps);
        break;
    }
}

void MoreOrLessPreRound::StateCollectionDone(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
        ++m_currentCollection;
}

void MoreOrLessPreRound::StateWaitUnload(Sys::ProcessState ps)
{
    switch (ps)
    {
    case Sys::PS_ENTER:
        if (m_displayObjects)
            m_displayObjects->BeginUnload();
        break;
    case Sys::PS_LEAVE:
        delete m_displayObjects;
        m_displayObjects = nullptr;
        break;
    default:
        break;
    }
}

bool MoreOrLessPreRound::TransitionUnloaded()
{
    // Having no display objects counts as unloaded, so the machine does not wait here for nothing.
    return !m_displayObjects || m_displayObjects->IsUnloaded();
}

void MoreOrLessPreRound::StateQuit(Sys::ProcessState) {}
} // namespace Game
