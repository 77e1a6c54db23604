// Loads a list of asynchronous objects, several at a time, each only after the member it
// depends on is loaded, and unloads them in the opposite order. Loaded when all members are.
// It neither owns nor frees its members. Main thread only, like every asynchronous object.
#pragma once

#include "Sys_AsyncObject.h"
#include "Sys_WeakPtr.h"

#include <list>

namespace Sys
{
class GroupAsyncObject : public AsyncObject
{
public:
    struct Item
    {
        WeakPtr<AsyncObject> object;
        WeakPtr<AsyncObject> dependency; // null: none
    };

    GroupAsyncObject();
    // Destroys the list only: members are neither unloaded nor freed.
    ~GroupAsyncObject() override;

    // Adds a member while the group is unloaded. Without a dependency it goes to the front of
    // the list; with one, directly behind the first member that is the dependency. A dependency
    // that is not (yet) a member is reported and the object goes to the back, where it still
    // waits for its dependency to report loaded. No duplicate check. Returns 1 when added, 0 when
    // refused (a null object, reported).
    int AddObject(WeakPtr<AsyncObject> object, WeakPtr<AsyncObject> dependency = WeakPtr<AsyncObject>());
    // Empties the list; members are neither unloaded nor freed.
    void Reset();

    // The group and then every member in list order, without hooks.
    void SetLoaded(int loaded) override;

    // One step of loading or unloading the members.
    void UpdateLoad();
    void UpdateUnload();

protected:
    void BeginLoadImpl() override;
    void EndLoadImpl() override {}
    void BeginUnloadImpl() override;
    void EndUnloadImpl() override {}
    bool IsLoadedImpl() override;
    bool IsUnloadedImpl() override;

private:
    typedef std::list<Item>::iterator Position;

    std::list<Item> m_items;
    // Loading: the next member to start. Unloading: one past the next member to start.
    Position m_startLoadIterator;
    // Loading: the first member not yet found loaded. Unloading: one past the last member not
    // yet found unloaded.
    Position m_endLoadIterator;
};
} // namespace Sys
