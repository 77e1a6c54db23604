// Registers the one instance of a class: T derives from Singleton<T>. The instance is created
// and destroyed by its owner; this base only makes it reachable.
#pragma once

#include "Sys_Debug.h"
#include "Sys_WeakPtr.h"

namespace Sys
{

template <typename T> class Singleton
{
public:
    // The instance; asking before it exists is the caller's fault (reported).
    static T& GetSingleton()
    {
        SYS_ASSERT(ms_pInstance, "%s", "");
        return *ms_pInstance;
    }
    // For code that may run before the instance exists or after it is gone: test the result.
    static WeakPtr<T> GetSingletonPtr() { return WeakPtr<T>(ms_pInstance); }

protected:
    // A second instance is reported; the newer one becomes the registered one.
    Singleton()
    {
        SYS_ASSERT(!ms_pInstance, "%s", "");
        ms_pInstance = static_cast<T*>(this);
    }
    ~Singleton()
    {
        SYS_ASSERT(ms_pInstance, "%s", "");
        ms_pInstance = nullptr;
    }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

private:
    static inline T* ms_pInstance = nullptr;
};

} // namespace Sys
