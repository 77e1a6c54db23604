#include "Sys_PublishSubscribe.h"

#include <algorithm>

namespace Sys
{

void PublishSubscribe::Subscribe(Subscriber& _subscriber)
{
    SYS_ASSERT(!FindSubscriber(_subscriber), "Object already subscribed!\n");
    m_subscriber.push_back(&_subscriber);
}

void PublishSubscribe::Unsubscribe(Subscriber& _subscriber)
{
    SYS_ASSERT(FindSubscriber(_subscriber), "Object not subscribed!\n");
    m_subscriber.erase(std::remove(m_subscriber.begin(), m_subscriber.end(), &_subscriber),
                       m_subscriber.end());
}

int PublishSubscribe::FindSubscriber(const Subscriber& _subscriber) const
{
    return std::find(m_subscriber.begin(), m_subscriber.end(), &_subscriber) != m_subscriber.end() ? 1 : 0;
}

int PublishSubscribe::Publish(void* data, int stopOnFirst) const
{
    // Walks a copy, so that a subscriber may change the list from its Process; one that left
    // meanwhile (and may be gone) is skipped, one that joined waits for the next publication.
    const std::vector<Subscriber*> subscribers = m_subscriber;
    u32 result = 0;
    for (Subscriber* subscriber : subscribers)
    {
        if (!FindSubscriber(*subscriber))
            continue;
        result |= subscriber->Process(data);
        if (result != 0 && stopOnFirst)
            return 1;
    }
    return static_cast<int>(result);
}

} // namespace Sys
