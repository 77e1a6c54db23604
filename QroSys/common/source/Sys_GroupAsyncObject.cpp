/*
 * Runs a list of asynchronous members through loading and unloading with two iterators: one marks
 * how far members have been started, the other how far they are found finished. Loading moves both
 * from front to back, unloading from back to front. Each query of the loaded or unloaded state
 * also performs one step, so polling is what carries the work on.
 */
#include "Sys_GroupAsyncObject.h"

#include "Sys_Debug.h"

namespace Sys
{
GroupAsyncObject::GroupAsyncObject() : m_startLoadIterator(m_items.end()), m_endLoadIterator(m_items.end()) {}

GroupAsyncObject::~GroupAsyncObject() {}

int GroupAsyncObject::AddObject(WeakPtr<AsyncObject> object, WeakPtr<AsyncObject> dependency)
{
    if (object.IsNull())
    {
        SYS_ASSERT(!object.IsNull(), "A null object can not be a member of the group");
        return 0;
    }
    if (dependency.IsNull())
    {
        m_items.push_front(Item{object, dependency});
        return 1;
    }
    for (Position it = m_items.begin(); it != m_items.end(); ++it)
    {
        if (it->object == dependency)
        {
            // With B and then C added as dependents of A, the list reads A, C, B.
            m_items.insert(std::next(it), Item{object, dependency});
            return 1;
        }
    }
    // Dropping the member would let the group report loaded without it. At the back it stays
    // behind its dependency whenever that is added later, and waits for it to be loaded.
    SYS_USERBREAK("The dependency of a group member is not in the group; add it first");
    m_items.push_back(Item{object, dependency});
    return 1;
}

void GroupAsyncObject::Reset()
{
    m_items.clear();
    // clear() invalidates iterators to members, so both are set anew.
    m_startLoadIterator = m_items.end();
    m_endLoadIterator = m_items.end();
}

void GroupAsyncObject::SetLoaded(int loaded)
{
    AsyncObject::SetLoaded(loaded);
    for (Item& item : m_items)
        item.object->SetLoaded(loaded);
}

void GroupAsyncObject::BeginLoadImpl()
{
    // Adding members leaves both iterators at the end, where the group would count as loaded with
    // nothing started.
    m_startLoadIterator = m_items.begin();
    m_endLoadIterator = m_items.begin();
    UpdateLoad();
}

void GroupAsyncObject::UpdateLoad()
{
    // Kept in the release configuration too.
    for (const Item& item : m_items)
    {
        if (item.object.IsNull())
            Debug::BreakIntoDebugger();
    }

    while (m_startLoadIterator != m_items.end())
    {
        const Item& item = *m_startLoadIterator;
        // Stops at the first member that has to wait; those behind it wait too, even without a
        // dependency.
        if (!item.dependency.IsNull() && !item.dependency->IsLoaded())
            break;
        item.object->BeginLoad();
        ++m_startLoadIterator;
    }

    while (m_endLoadIterator != m_items.end() && m_endLoadIterator->object->IsLoaded())
        ++m_endLoadIterator;
}

bool GroupAsyncObject::IsLoadedImpl()
{
    UpdateLoad();
    return m_endLoadIterator == m_items.end();
}

void GroupAsyncObject::BeginUnloadImpl()
{
    m_startLoadIterator = m_items.end();
    m_endLoadIterator = m_items.end();
    UpdateUnload();
}

void GroupAsyncObject::UpdateUnload()
{
    while (m_startLoadIterator != m_items.begin())
    {
        const Position candidate = std::prev(m_startLoadIterator);
        bool blocked = false;
        // Dependents stand behind their dependency, so the scan starts at the candidate. In A, C,
        // B, with both others depending on A, B and C start unloading in one step and A waits for
        // both.
        for (Position it = candidate; it != m_items.end(); ++it)
        {
            if (it->dependency == candidate->object && !it->object->IsUnloaded())
            {
                blocked = true;
                break;
            }
        }
        if (blocked)
            break;
        candidate->object->BeginUnload();
        m_startLoadIterator = candidate;
    }

    while (m_endLoadIterator != m_items.begin() && std::prev(m_endLoadIterator)->object->IsUnloaded())
        --m_endLoadIterator;
}

bool GroupAsyncObject::IsUnloadedImpl()
{
    UpdateUnload();
    return m_endLoadIterator == m_items.begin();
}
} // namespace Sys
