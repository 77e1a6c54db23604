// A non-owning pointer. It marks references to objects that someone else creates and
// destroys: it never owns, counts or clears, and copying it copies the address.
#pragma once

#include <cstddef>

template <typename T> class WeakPtr
{
public:
    WeakPtr() : m_instance(nullptr) {}
    WeakPtr(T* instance) : m_instance(instance) {}

    WeakPtr& operator=(T* instance)
    {
        m_instance = instance;
        return *this;
    }

    // No null test: a caller that may hold null asks IsNull() first.
    T* operator->() const { return m_instance; }
    T& operator*() const { return *m_instance; }
    operator T*() { return m_instance; }
    operator const T*() const { return m_instance; }

    bool IsNull() const { return m_instance == nullptr; }
    explicit operator bool() const { return m_instance != nullptr; }

    bool operator==(const WeakPtr& other) const { return m_instance == other.m_instance; }
    bool operator==(T* other) const { return m_instance == other; }
    bool operator==(std::nullptr_t) const { return m_instance == nullptr; }
    bool operator!=(const WeakPtr& other) const { return m_instance != other.m_instance; }
    bool operator!=(T* other) const { return m_instance != other; }
    bool operator!=(std::nullptr_t) const { return m_instance != nullptr; }

private:
    T* m_instance;
};
