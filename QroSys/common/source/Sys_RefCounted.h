// Intrusive reference counts for objects handed to the movie kit. Counting is not atomic: an
// object is counted on one thread only.
#pragma once

#include "os/os_types.h"

namespace Sys
{

// D supplies a static _DeleteAfterRelease(const RefCountedBase<D>*), called when the count
// drops to zero.
template <typename D> class RefCountedBase
{
public:
    RefCountedBase() : m_refCount(1) {}

    void AddRef() const { ++m_refCount; }
    void Release() const
    {
        if (--m_refCount == 0)
            D::_DeleteAfterRelease(this);
    }

    RefCountedBase(const RefCountedBase&) = delete;
    RefCountedBase& operator=(const RefCountedBase&) = delete;

protected:
    ~RefCountedBase() {}

private:
    mutable u32 m_refCount;
};

// Base of T (T derives from RefCountedNonVirtual<T>): deletes the object as a T, so T needs no
// virtual destructor.
template <typename T> class RefCountedNonVirtual : public RefCountedBase<RefCountedNonVirtual<T>>
{
public:
    static void _DeleteAfterRelease(const RefCountedBase<RefCountedNonVirtual<T>>* object)
    {
        delete static_cast<const T*>(static_cast<const RefCountedNonVirtual<T>*>(object));
    }

protected:
    ~RefCountedNonVirtual() {}
};

} // namespace Sys
