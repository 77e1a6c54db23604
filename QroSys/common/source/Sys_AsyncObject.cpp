/*
 * Drives loading and unloading as a polled state machine. The Begin calls start a transition, and
 * Update finishes it once the subclass hook reports completion. A request that arrives during the
 * opposite transition is kept as a flag, which Update turns into the next Begin call. The blocking
 * calls use the same path, polling and yielding until the wanted state is reached.
 */
#include "Sys_AsyncObject.h"

#include "Sys_Debug.h"

namespace Sys
{
AsyncObject::AsyncObject() : m_loadState(LS_UNLOADED), m_flags(0) {}

AsyncObject::~AsyncObject() {}

void AsyncObject::SetLoaded(int loaded)
{
    OverrideLoadingState(loaded ? LS_LOADED : LS_UNLOADED);
}

void AsyncObject::ClearPendingRequests()
{
    m_flags.ClearBit(F_LOAD_AFTER_UNLOAD);
    m_flags.ClearBit(F_UNLOAD_AFTER_LOAD);
}

void AsyncObject::BeginLoad()
{
    // The newest request wins: a load requested while loading cancels an unload that was waiting
    // for that load to end.
    ClearPendingRequests();
    switch (m_loadState)
    {
    case LS_UNLOADED:
        // The state is stored first, so the hook already sees LS_LOADING.
        m_loadState = LS_LOADING;
        BeginLoadImpl();
        break;
    case LS_UNLOADING:
        m_flags.SetBit(F_LOAD_AFTER_UNLOAD);
        break;
    default:
        break;
    }
}

void AsyncObject::BeginUnload()
{
    ClearPendingRequests();
    switch (m_loadState)
    {
    case LS_LOADED:
        m_loadState = LS_UNLOADING;
        BeginUnloadImpl();
        break;
    case LS_LOADING:
        m_flags.SetBit(F_UNLOAD_AFTER_LOAD);
        break;
    default:
        break;
    }
}

void AsyncObject::BeginReload()
{
    switch (m_loadState)
    {
    case LS_UNLOADED:
        BeginLoad();
        break;
    case LS_LOADED:
        BeginUnload();
        // Must follow BeginUnload, which clears both pending flags and would drop the reload.
        m_flags.SetBit(F_LOAD_AFTER_UNLOAD);
        break;
    case LS_UNLOADING:
        m_flags.SetBit(F_LOAD_AFTER_UNLOAD);
        break;
    // While loading, a reload changes nothing, and an unload already pending stays pending.
    default:
        break;
    }
    Update();
}

void AsyncObject::Load()
{
    ClearPendingRequests();
    switch (m_loadState)
    {
    case LS_UNLOADED:
        LoadImpl();
        break;
    case LS_LOADING:
        WaitUntilLoaded();
        break;
    case LS_UNLOADING:
        // Relies on the flags cleared above: a pending load would start in the same Update that
        // reaches LS_UNLOADED, and this wait would miss that state.
        WaitUntilUnloaded();
        LoadImpl();
        break;
    default:
        break;
    }
}

void AsyncObject::Unload()
{
    ClearPendingRequests();
    switch (m_loadState)
    {
    case LS_LOADING:
        WaitUntilLoaded();
        UnloadImpl();
        break;
    case LS_LOADED:
        UnloadImpl();
        break;
    case LS_UNLOADING:
        WaitUntilUnloaded();
        break;
    default:
        break;
    }
}

void AsyncObject::LoadImpl()
{
    BeginLoad();
    WaitUntilLoaded();
}

void AsyncObject::UnloadImpl()
{
    BeginUnload();
    WaitUntilUnloaded();
}

// The poll comes first, so a step that is already complete costs no yield.
void AsyncObject::WaitUntilLoaded()
{
    while (!IsLoaded())
        YieldImpl();
}

void AsyncObject::WaitUntilUnloaded()
{
    while (!IsUnloaded())
        YieldImpl();
}

void AsyncObject::Update()
{
#ifdef QRO_DEBUG
    // Queries count as entries too: a hook run from here that calls IsLoaded() triggers this.
    SYS_ASSERT(!m_flags.GetBit(F_IS_UPDATING),
               "WARNING: Recursive entry into Update(). Did you accidentally use "
               "SuperClass::BeginLoad instead of SuperClass::BeginLoadImpl?");
    m_flags.SetBit(F_IS_UPDATING);
#endif
    switch (m_loadState)
    {
    case LS_LOADING:
        if (IsLoadedImpl())
        {
            // Stored before the hook, so EndLoadImpl sees LS_LOADED and the BeginUnload below
            // takes its LS_LOADED case.
            m_loadState = LS_LOADED;
            EndLoadImpl();
            if (m_flags.GetBit(F_UNLOAD_AFTER_LOAD))
            {
                m_flags.ClearBit(F_UNLOAD_AFTER_LOAD);
                BeginUnload();
            }
        }
        break;
    case LS_UNLOADING:
        if (IsUnloadedImpl())
        {
            m_loadState = LS_UNLOADED;
            EndUnloadImpl();
            if (m_flags.GetBit(F_LOAD_AFTER_UNLOAD))
            {
                m_flags.ClearBit(F_LOAD_AFTER_UNLOAD);
                BeginLoad();
            }
        }
        break;
    default:
        break;
    }
#ifdef QRO_DEBUG
    m_flags.ClearBit(F_IS_UPDATING);
#endif
}

AsyncObject::LoadState AsyncObject::GetLoadState()
{
    Update();
    return static_cast<LoadState>(m_loadState);
}
} // namespace Sys
