// Synchronous notification: a publisher hands an untyped payload to its subscribers in the
// order they subscribed, on the publishing thread. No locks: each publisher is used on one
// thread (movie calls and tuning-file changes both arrive on the main thread).
#pragma once

#include "Sys_Debug.h"
#include "os/os_types.h"

#include <vector>

namespace Sys
{

class Subscriber
{
public:
    // Non-zero means the payload was handled.
    virtual u32 Process(void* data) = 0;

protected:
    // Not virtual: subscribers are never destroyed through this type.
    ~Subscriber() {}
};

// Forwards to a const member function of its owner. Owns neither the object nor the function.
template <typename T> class SubscriberDelegate : public Subscriber
{
public:
    typedef u32 (T::*Function)(void* data) const;

    SubscriberDelegate(T& object, Function function) : m_object(&object), m_function(function) {}
    // For a receiver reached through a pointer that may still be null.
    SubscriberDelegate(T* object, Function function) : m_object(object), m_function(function) {}

    // A delegate that lacks its object or function is reported and answers 0 without a call.
    u32 Process(void* data) override
    {
        SYS_ASSERT(m_object, "Delegate-Object not properly set up!");
        SYS_ASSERT(m_function, "Delegate-Function not properly set up!");
        if (!m_object || !m_function)
            return 0;
        return (m_object->*m_function)(data);
    }

private:
    T* m_object;
    Function m_function;
};

// Owns its list, not the subscribers: each one unsubscribes before it is destroyed.
class PublishSubscribe
{
public:
    // A second subscription is reported and delivers twice.
    void Subscribe(Subscriber& _subscriber);
    // Reported when absent; removes every entry of the subscriber.
    void Unsubscribe(Subscriber& _subscriber);
    int FindSubscriber(const Subscriber& _subscriber) const;

    // Calls Process on each subscriber in order and returns the bitwise OR of the answers.
    // With stopOnFirst set it returns 1 at the first non-zero answer and calls no one after.
    // Subscribers may subscribe and unsubscribe from inside Process: one that left is not
    // called any more, one that joined is called from the next publication on.
    int Publish(void* data, int stopOnFirst) const;

private:
    std::vector<Subscriber*> m_subscriber;
};

} // namespace Sys
