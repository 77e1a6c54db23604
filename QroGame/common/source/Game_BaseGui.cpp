/*
 * Loads a GFx movie through the background queue and connects it to its owner. The queue's
 * callback creates the view and publishes it through the atomic m_movieView; EndLoadImpl then
 * attaches the receiver for the movie's calls. Those calls first trigger any matching sound cue
 * and are then published to the subscribers. A failed load leaves no view, and the methods that
 * use the view then do nothing.
 */
#include "Game_BaseGui.h"

#include "Base_GFx_Core.h"
#include "Base_GFx_MovieDefManager.h"
#include "Base_GFx_MovieView.h"
#include "Base_GFx_TaskManager.h"
#include "Sys_Debug.h"
#include "Sys_ExternalVariable.h"

#include "OgreException.h"

namespace Game
{
namespace
{
// A range whose minimum exceeds its maximum accepts every value.
Sys::TypedExternalVariable<bool> g_baseGuiVerbose("BaseGui_Verbose", "Set to true to activate vebose output",
                                                  true, Sys::Range<bool>(true, false));

// Shared by all screens and not owned; while null, cues are skipped. It must be reset before the
// player is destroyed.
BaseGui::SoundCuePlayer* g_soundCuePlayer = nullptr;

Ogre::Wii::ResourceBackgroundQueue& GuiQueue()
{
    return Ogre::Wii::ResourceBackgroundQueue::getSingleton();
}
} // namespace

// The position of a name is its SoundCue value, since OnMovieCall casts the index; keep both in
// the same order.
const char* const BaseGui::SOUND_CUE_NAMES[NUM_SOUND_CUES] = {
    "PlaySfxButtonpress00", "PlaySfxButtonrollover00",   "sfx_arrows_00",
    "sfx_arrows_01",        "sfx_resultscreenpoints_00", "sfx_resultscreenpoints_01",
};

void BaseGui::SetSoundCuePlayer(SoundCuePlayer* player)
{
    g_soundCuePlayer = player;
}

void BaseGui::ExternalInterface::Callback(GFxMovieView* movieView, const char* methodName,
                                          const GFxValue* args, unsigned argCount)
{
    (void)movieView;
    m_instance->OnMovieCall(methodName, args, argCount);
}

BaseGui::BaseGui(void* parent) : m_movieView(nullptr), m_loadingTicket(0), m_pParent(parent) {}

BaseGui::~BaseGui()
{
    DestroyView();
}

// Only stores the names, with null becoming empty. The loading callback reads them, so they must
// be set before loading begins and left alone until it ends.
void BaseGui::Init(const char* movieFile, const char* resourceGroup)
{
    m_name = movieFile ? movieFile : "";
    m_resourceGroup = resourceGroup ? resourceGroup : "";
}

void BaseGui::SetVisible(int visible)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->SetVisible(visible);
}

int BaseGui::GetVisible() const
{
    const Base::GFx::MovieView* view = GetMoveview();
    // Without a view the screen counts as hidden.
    return view && view->GetMovieView()->GetVisible() ? 1 : 0;
}

void BaseGui::Update(float dt)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Update(dt);
}

// Nothing to do here, because IsLoadedImpl polls the ticket instead.
void BaseGui::operationCompleted(Ticket ticket)
{
    (void)ticket;
}

void BaseGui::operationCompletedInThread(Ticket ticket)
{
    (void)ticket;
    Base::GFx::MovieView* view = nullptr;
    // Catching here keeps a failed load from throwing into the queue that made the call.
    try
    {
        m_movieDef =
            Base::GFx::MovieDefManager::GetSingleton().load(m_name, m_resourceGroup, false, nullptr, nullptr);
        if (m_movieDef)
            view = m_movieDef->createInstance();
    }
    catch (const Ogre::Exception& e)
    {
        // The screen stays without a movie; the owner carries on with it absent.
        SYS_TRACE(Sys::Debug::CHANNEL_ALL, "BaseGui: cannot load '%s': %s", m_name.c_str(),
                  e.getFullDescription().c_str());
    }
    if (view)
    {
        // Hidden and transparent before it is published, so the screen cannot flash up before
        // SetVisible asks for it.
        view->GetMovieView()->SetVisible(false);
        view->SetBackgroundAlpha(0.0f);
    }
    // The release order makes the setup above visible to a thread that reads the pointer with
    // acquire. Null is stored after a failure.
    m_movieView.store(view, std::memory_order_release);
}

void BaseGui::BeginLoadImpl()
{
    m_loadingTicket = GuiQueue().listenThread(*this);
}

bool BaseGui::IsLoadedImpl()
{
    return GuiQueue().isProcessComplete(m_loadingTicket);
}

void BaseGui::EndLoadImpl()
{
    SYS_TRACE(Sys::Debug::CHANNEL_ALL, "BaseGui::EndLoadImpl()");
    Base::GFx::MovieView* view = GetMoveview();
    // A movie that failed to load still completes the load, only without a receiver.
    if (!view)
        return;
    ExternalInterface* receiver = new ExternalInterface(this);
    view->SetExternalInterface(receiver);
    receiver->Release(); // the movie holds the only reference
}

void BaseGui::BeginUnloadImpl() {}

// Unloading waits until the GFx task manager is empty, so EndUnloadImpl does not destroy the view
// under a pending task. Without a core or a task manager there is nothing to wait for.
bool BaseGui::IsUnloadedImpl()
{
    WeakPtr<Base::GFx::Core> core = Base::GFx::Core::GetSingletonPtr();
    if (core.IsNull())
        return true;
    GPtr<Base::GFx::TaskManager> tasks = core->GetTaskManager();
    return !tasks || tasks->IsEmpty();
}

void BaseGui::EndUnloadImpl()
{
    // The view goes back through m_movieDef, so it must go before the definition is released; only
    // then can the queue drop what is no longer referenced.
    DestroyView();
    m_movieDef.reset();
    GuiQueue().unloadUnreferencedResources();
}

void BaseGui::DestroyView()
{
    // The exchange lets only one caller obtain the view, so the destructor finds null after a
    // normal unload.
    Base::GFx::MovieView* view = m_movieView.exchange(nullptr, std::memory_order_acq_rel);
    if (!view)
        return;
    // No call may reach this screen once its view is being given back.
    view->SetExternalInterface(nullptr);
    m_movieDef->destroyInstance(view);
}

void BaseGui::OnMovieCall(const char* methodName, const GFxValue* args, unsigned int argCount)
{
    for (int cue = 0; cue < NUM_SOUND_CUES; ++cue)
    {
        // A null name matches no cue. A match ends only the search: the call still goes on to the
        // subscribers below.
        if (methodName && std::strcmp(methodName, SOUND_CUE_NAMES[cue]) == 0)
        {
            if (g_soundCuePlayer)
                g_soundCuePlayer->PlaySoundCue(static_cast<SoundCue>(cue));
            break;
        }
    }
    Callback(methodName, args, argCount);
}

void BaseGui::Callback(const char* methodName, const GFxValue* args, unsigned int argCount)
{
    if (g_baseGuiVerbose)
        SYS_TRACE(Sys::Debug::CHANNEL_ALL, "BaseGui-Callback '%s'", methodName ? methodName : "");
    // The parameters live on the stack and point to the movie's arguments, so a subscriber must
    // copy whatever it wants to keep.
    GFxParameters parameters = {methodName, args, argCount};
    m_publishSubscribe.Publish(&parameters, 1);
}
} // namespace Game
