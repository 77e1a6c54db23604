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
        return *static_cast<T*>(ms_pInstance);
    }
    // For code that may run before the instance exists or after it is gone: test the result.
    static WeakPtr<T> GetSingletonPtr() { return WeakPtr<T>(static_cast<T*>(ms_pInstance)); }

protected:
    // A second instance is reported; the newer one becomes the registered one.
    Singleton()
    {
        SYS_ASSERT(!ms_pInstance, "%s", "");
        ms_pInstance = this;
    }
    ~Singleton()
    {
        SYS_ASSERT(ms_pInstance, "%s", "");
        ms_pInstance = nullptr;
    }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

private:
    // Kept as the base: the derived object is not constructed yet when it registers.
    static inline Singleton* ms_pInstance = nullptr;
};

} // namespace Sys
