// Base of everything that loads and unloads over several frames. The state advances only when
// polled: every query runs one Update step first. Subclasses supply the six hooks; callers use
// BeginLoad/BeginUnload/BeginReload and poll, or the blocking Load/Unload.
//
// Threads: an asynchronous object belongs to the main thread; requests, polls, hooks and the
// blocking waits all run there and nothing is locked. Work a subclass starts elsewhere is seen
// only through its IsLoadedImpl/IsUnloadedImpl answers.
#pragma once

#include "Sys_Bitfield.h"

namespace Sys
{
class AsyncObject
{
public:
    enum LoadState
    {
        LS_UNLOADED = 0,
        LS_LOADING = 1,
        LS_LOADED = 2,
        LS_UNLOADING = 3
    };

    enum Flags
    {
        F_UNLOAD_AFTER_LOAD = 0, // an unload was requested while loading
        F_LOAD_AFTER_UNLOAD = 1, // a load was requested while unloading
        F_IS_UPDATING = 2        // Update is running
    };

    // What a blocking wait does between two polls. Without a hook the calling thread sleeps 10
    // microseconds. A hook replaces that sleep entirely: the engine layer's releases the engine
    // lock, renders a frame while a disc error is shown and otherwise sleeps the same 10 us.
    typedef void (*YieldHook)(void* context);
    // Installs the hook for every object; null restores the default. Main thread, at start-up.
    static void SetYieldHook(YieldHook hook, void* context = nullptr);

    AsyncObject();
    // Does not unload: an owner unloads first where the subclass holds resources.
    virtual ~AsyncObject();

    // Sets LS_LOADED (non-zero) or LS_UNLOADED without running any hook.
    virtual void SetLoaded(int loaded);

    void BeginLoad();
    void BeginUnload();
    // An unload followed by a load; ends with one Update.
    void BeginReload();
    // Blocking: return when the object is loaded / unloaded.
    void Load();
    void Unload();
    // One polling step: completes at most one transition.
    void Update();

    // Each query runs Update first.
    LoadState GetLoadState();
    bool IsLoaded() { return GetLoadState() == LS_LOADED; }
    bool IsLoading() { return GetLoadState() == LS_LOADING; }
    bool IsUnloaded() { return GetLoadState() == LS_UNLOADED; }
    bool IsUnloading() { return GetLoadState() == LS_UNLOADING; }

    // Stores the state; no hook runs and the flags stay.
    void OverrideLoadingState(LoadState state) { m_loadState = static_cast<unsigned char>(state); }

protected:
    // Hooks; a subclass extending its base calls the base's hook, never its request operation.
    virtual void BeginLoadImpl() {}
    virtual void EndLoadImpl() {}
    virtual void BeginUnloadImpl() {}
    virtual void EndUnloadImpl() {}
    // True when the step begun by the matching Begin hook is complete.
    virtual bool IsLoadedImpl() { return true; }
    virtual bool IsUnloadedImpl() { return true; }
    virtual void LoadImpl();
    virtual void UnloadImpl();
    // Defined by the console layer.
    virtual void YieldImpl();

private:
    void ClearPendingRequests();
    void WaitUntilLoaded();
    void WaitUntilUnloaded();

    unsigned char m_loadState;
    Bitfield<unsigned char> m_flags;
};
} // namespace Sys
