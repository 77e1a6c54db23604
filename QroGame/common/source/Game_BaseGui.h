// Base of every movie screen: one movie whose definition is loaded and whose running
// instance is created on the engine's loader thread. Once loaded, the movie's ActionScript
// calls (ExternalInterface.call) arrive on the main thread while the movie advances, handles
// input or runs an invoked function, play their interface sound cue, and are published by
// name to the subscribed delegates, in subscription order, until one answers non-zero.
//
// A screen whose movie file is missing or bad has no view: showing, hiding, updating and
// invoking it do nothing.
//
// Threads: everything runs on the main thread except operationCompletedInThread (the load
// job, loader thread, engine lock held).
#pragma once

#include "Base_GFx_MovieDef.h"
#include "Sys_AsyncObject.h"
#include "Sys_PublishSubscribe.h"

#include "OgreWiiResourceBackgroundQueue.h"

#include "movie/movie.h"

#include <atomic>
#include <cstring>
#include <string>

namespace Base
{
namespace GFx
{
class MovieView;
}
} // namespace Base

namespace Game
{
// The payload of every published movie call; it lives only during the publication.
struct GFxParameters
{
    const char* methodName;
    const GFxValue* args;
    unsigned int argCount;
};

class BaseGui : public Sys::AsyncObject, public Ogre::Wii::ResourceBackgroundQueue::Listener
{
public:
    typedef Ogre::Wii::BackgroundProcessTicket Ticket;

    // The interface sounds every screen answers, in the order the call names are compared.
    enum SoundCue
    {
        SFX_BUTTONPRESS_00 = 0,
        SFX_BUTTONROLLOVER_00,
        SFX_ARROWS_00,
        SFX_ARROWS_01,
        SFX_RESULTSCREENPOINTS_00,
        SFX_RESULTSCREENPOINTS_01,
        NUM_SOUND_CUES
    };
    // "PlaySfxButtonpress00", "PlaySfxButtonrollover00", "sfx_arrows_00", ...
    static const char* const SOUND_CUE_NAMES[NUM_SOUND_CUES];

    // Plays the sounds of the cues; the game core installs the studio's sounds.
    class SoundCuePlayer
    {
    public:
        virtual void PlaySoundCue(SoundCue cue) = 0;

    protected:
        ~SoundCuePlayer() {}
    };
    // Null: cues play nothing. Main thread, at start-up.
    static void SetSoundCuePlayer(SoundCuePlayer* player);

    // The receiver installed on the view: forwards every call to its screen.
    class ExternalInterface : public GFxExternalInterface
    {
    public:
        explicit ExternalInterface(BaseGui* instance) : m_instance(instance) {}
        void Callback(GFxMovieView* movieView, const char* methodName, const GFxValue* args,
                      unsigned argCount) override;

    private:
        BaseGui* m_instance;
    };

    // Answers one call name with a const member function of its owner. The name is not
    // copied. The function returns non-zero to end the publication.
    template <typename T> class Delegate : public Sys::SubscriberDelegate<T>
    {
    public:
        typedef typename Sys::SubscriberDelegate<T>::Function Function;

        Delegate(const char* name, T& owner, Function function)
            : Sys::SubscriberDelegate<T>(owner, function), m_name(name)
        {
        }

        // Exact, case-sensitive name match; 0 for any other call.
        u32 Process(void* payload) override
        {
            const GFxParameters* parameters = static_cast<const GFxParameters*>(payload);
            if (!parameters || !parameters->methodName || !m_name ||
                std::strcmp(parameters->methodName, m_name))
                return 0;
            return Sys::SubscriberDelegate<T>::Process(payload);
        }

        const char* GetName() const { return m_name; }

    private:
        const char* m_name;
    };

    // Unloaded, no names, no view.
    explicit BaseGui(void* parent);
    // Gives back a view the owner did not unload; owners unload first and never destroy a
    // screen while its load job is queued.
    ~BaseGui() override;

    BaseGui(const BaseGui&) = delete;
    BaseGui& operator=(const BaseGui&) = delete;

    // Names the movie; loading starts with BeginLoad.
    void Init(const char* movieFile, const char* resourceGroup);

    virtual void SetVisible(int visible);
    virtual int GetVisible() const;
    // Advances the movie by dt seconds.
    virtual void Update(float dt);

    void operationCompleted(Ticket ticket) override;
    // The load job.
    void operationCompletedInThread(Ticket ticket) override;

    // Every call of the movie, after its sound cue; overrides call the base to publish.
    virtual void Callback(const char* methodName, const GFxValue* args, unsigned int argCount);

    void Subscribe(Sys::Subscriber& subscriber) { m_publishSubscribe.Subscribe(subscriber); }
    void Unsubscribe(Sys::Subscriber& subscriber) { m_publishSubscribe.Unsubscribe(subscriber); }

    void* GetParent() const { return m_pParent; }
    // Null before the load job has run, after unloading and when the movie is missing.
    Base::GFx::MovieView* GetMoveview() const { return m_movieView.load(std::memory_order_acquire); }
    const std::string& GetName() const { return m_name; }
    const std::string& GetResourceGroup() const { return m_resourceGroup; }

protected:
    void BeginLoadImpl() override;
    void EndLoadImpl() override;
    void BeginUnloadImpl() override;
    void EndUnloadImpl() override;
    bool IsLoadedImpl() override;
    // Waits until the movie kit has no queued task.
    bool IsUnloadedImpl() override;

private:
    void OnMovieCall(const char* methodName, const GFxValue* args, unsigned int argCount);
    void DestroyView();

    Sys::PublishSubscribe m_publishSubscribe;
    // Written by the load job, read by the main thread.
    std::atomic<Base::GFx::MovieView*> m_movieView;
    Base::GFx::MovieDefPtr m_movieDef;
    Ticket m_loadingTicket;
    std::string m_name;
    std::string m_resourceGroup;
    void* m_pParent;
};
} // namespace Game
