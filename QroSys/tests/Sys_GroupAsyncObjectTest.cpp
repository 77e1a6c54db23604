/*
 * Checks a group that loads and unloads its members as one asynchronous object and honours
 * dependencies between them. BeginLoad starts the members that can start, and each IsLoaded poll
 * ends those that are done and starts those whose dependency has become loaded; unloading goes
 * through the list backwards. Tests set the members' flags between polls and compare the journal,
 * one text shared by all members, to see which hooks ran and in what order.
 */
#include "Sys_DebugControl.h"
#include "Sys_GroupAsyncObject.h"

#include "os/os_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Sys::AsyncObject;
using Sys::GroupAsyncObject;

// A member whose steps complete when the test says so; its hooks go to a shared journal.
class Member : public AsyncObject
{
public:
    // Keeps a reference to the journal, which has to outlive the member.
    Member(const char* name, std::string& journal) : m_name(name), m_journal(journal) {}
    // The flags stay set until a test changes them, so a second load completes at once.
    bool loadDone = false;
    bool unloadDone = false;

protected:
    // The journal shows BL and EL for the begin and end of loading, BU and EU for those of
    // unloading.
    void BeginLoadImpl() override { Record("BL"); }
    void EndLoadImpl() override { Record("EL"); }
    void BeginUnloadImpl() override { Record("BU"); }
    void EndUnloadImpl() override { Record("EU"); }
    bool IsLoadedImpl() override { return loadDone; }
    bool IsUnloadedImpl() override { return unloadDone; }

private:
    void Record(const char* hook)
    {
        if (!m_journal.empty())
            m_journal += ' ';
        m_journal += m_name + ":" + hook;
    }

    std::string m_name;
    std::string& m_journal;
};

class GroupAsyncObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OSControlReset();
        Sys::DebugControl::Reset();
    }

    // Empties the journal as well, so each expectation covers just the steps since the last call.
    std::string TakeJournal()
    {
        std::string taken;
        taken.swap(m_journal);
        return taken;
    }

    std::string m_journal;
    // The order of declaration matters: the journal exists before the members that refer to it,
    // and the group is destroyed before the members it was given.
    Member a{"A", m_journal}, b{"B", m_journal}, c{"C", m_journal};
    GroupAsyncObject m_group;
};

TEST_F(GroupAsyncObjectTest, EmptyGroupLoadsAndUnloadsAtTheFirstPoll)
{
    m_group.BeginLoad();
    EXPECT_TRUE(m_group.IsLoaded());
    m_group.BeginUnload();
    EXPECT_TRUE(m_group.IsUnloaded());
}

TEST_F(GroupAsyncObjectTest, IndependentMembersRunInReverseOrderAllAtOnce)
{
    // A member without a dependency goes to the front of the list, so adding A, B, C gives C, B,
    // A.
    EXPECT_EQ(1, m_group.AddObject(&a, nullptr));
    EXPECT_EQ(1, m_group.AddObject(&b, nullptr));
    EXPECT_EQ(1, m_group.AddObject(&c, nullptr));

    m_group.BeginLoad();
    EXPECT_EQ("C:BL B:BL A:BL", TakeJournal());
    a.loadDone = c.loadDone = true;
    // B holds the end position, so A behind it is not polled yet.
    EXPECT_FALSE(m_group.IsLoaded());
    EXPECT_EQ("C:EL", TakeJournal());
    b.loadDone = true;
    EXPECT_TRUE(m_group.IsLoaded());
    EXPECT_EQ("B:EL A:EL", TakeJournal());
}

TEST_F(GroupAsyncObjectTest, DependentMemberStartsWhenItsDependencyIsLoaded)
{
    m_group.AddObject(&a, nullptr);
    m_group.AddObject(&b, &a);
    m_group.AddObject(&c, nullptr);

    m_group.BeginLoad();
    // The list reads C, A, B, as a dependent is placed behind its dependency. B has to wait for A.
    EXPECT_EQ("C:BL A:BL", TakeJournal());
    EXPECT_FALSE(m_group.IsLoaded());
    EXPECT_EQ("", TakeJournal());
    a.loadDone = true;
    EXPECT_FALSE(m_group.IsLoaded());
    // C is still loading and holds the end position. A is ended nevertheless, because the check of
    // B's dependency polls it.
    EXPECT_EQ("A:EL B:BL", TakeJournal());
    b.loadDone = c.loadDone = true;
    EXPECT_TRUE(m_group.IsLoaded());
    EXPECT_EQ("C:EL B:EL", TakeJournal());
}

TEST_F(GroupAsyncObjectTest, DependencyAlreadyLoadedStartsTheDependentInTheSameStep)
{
    a.loadDone = b.loadDone = true;
    m_group.AddObject(&a, nullptr);
    m_group.AddObject(&b, &a);
    m_group.BeginLoad();
    // All four hooks run inside BeginLoad, before the first poll of the group.
    EXPECT_EQ("A:BL A:EL B:BL B:EL", TakeJournal());
    EXPECT_TRUE(m_group.IsLoaded());
}

TEST_F(GroupAsyncObjectTest, UnloadRunsInReverseAndWaitsForDependents)
{
    m_group.AddObject(&a, nullptr);
    m_group.AddObject(&b, &a);
    m_group.AddObject(&c, nullptr);
    // Set before Load, since nothing else could set the flags while that call runs in this thread.
    a.loadDone = b.loadDone = c.loadDone = true;
    m_group.Load();
    TakeJournal();

    m_group.BeginUnload();
    // Backwards the list reads B, A, C. A must wait until B, which depends on it, is unloaded, and
    // C waits behind A although it has no tie to B.
    EXPECT_EQ("B:BU", TakeJournal());
    EXPECT_FALSE(m_group.IsUnloaded());
    EXPECT_EQ("", TakeJournal());
    b.unloadDone = true;
    EXPECT_FALSE(m_group.IsUnloaded());
    EXPECT_EQ("B:EU A:BU C:BU", TakeJournal());
    a.unloadDone = c.unloadDone = true;
    EXPECT_TRUE(m_group.IsUnloaded());
    EXPECT_EQ("A:EU C:EU", TakeJournal());

    // Loading again starts from the first member again.
    m_group.BeginLoad();
    // The loadDone flags are still set. C and A start, the check for B ends A, B starts, and then
    // C and B are ended.
    EXPECT_EQ("C:BL A:BL A:EL B:BL C:EL B:EL", TakeJournal());
    EXPECT_TRUE(m_group.IsLoaded());
}

TEST_F(GroupAsyncObjectTest, SetLoadedReachesEveryMemberWithoutHooks)
{
    m_group.AddObject(&a, nullptr);
    m_group.AddObject(&b, &a);
    m_group.SetLoaded(1);
    EXPECT_TRUE(a.IsLoaded());
    EXPECT_TRUE(b.IsLoaded());
    EXPECT_TRUE(m_group.IsLoaded());
    m_group.SetLoaded(0);
    EXPECT_TRUE(a.IsUnloaded());
    EXPECT_TRUE(m_group.IsUnloaded());
    // Both calls changed the state of the members directly, so no hook left an entry.
    EXPECT_EQ("", m_journal);
}

TEST_F(GroupAsyncObjectTest, ResetForgetsTheMembersWithoutTouchingThem)
{
    m_group.AddObject(&a, nullptr);
    a.loadDone = true;
    m_group.Load();
    TakeJournal();
    m_group.Reset();
    // The group is empty now, so unloading and loading it complete without reaching A, which stays
    // loaded.
    m_group.Unload();
    EXPECT_TRUE(a.IsLoaded());
    m_group.Load();
    EXPECT_EQ("", m_journal);
}

#ifdef QRO_DEBUG
TEST_F(GroupAsyncObjectTest, NullMemberIsRefusedAndReported)
{
    Sys::DebugControl::ScopedAssertionRecorder recorder;
    EXPECT_EQ(0, m_group.AddObject(nullptr, nullptr));
    // A valid dependency does not help; the member itself must not be null.
    EXPECT_EQ(0, m_group.AddObject(nullptr, &a));
    EXPECT_EQ(2u, recorder.Count());
    // Nothing was added: the empty group loads at once.
    m_group.BeginLoad();
    EXPECT_TRUE(m_group.IsLoaded());
}

TEST_F(GroupAsyncObjectTest, MemberAddedBeforeItsDependencyIsReportedAndKept)
{
    Sys::DebugControl::ScopedAssertionRecorder recorder;
    // Returns 1, as the missing dependency is only reported and B joins the group anyway.
    EXPECT_EQ(1, m_group.AddObject(&b, &a));
    ASSERT_EQ(1u, recorder.Count());
    EXPECT_EQ("The dependency of a group member is not in the group; add it first",
              recorder.Reports()[0].message);
    m_group.AddObject(&a, nullptr);
    m_group.AddObject(&c, &a); // the list reads A, C, B

    m_group.BeginLoad();
    EXPECT_EQ("A:BL", TakeJournal());
    a.loadDone = true;
    EXPECT_FALSE(m_group.IsLoaded());
    // Both dependents of A start in the step that ends it, in list order.
    EXPECT_EQ("A:EL C:BL B:BL", TakeJournal());
    b.loadDone = c.loadDone = true;
    EXPECT_TRUE(m_group.IsLoaded());
    EXPECT_TRUE(b.IsLoaded());
}

TEST_F(GroupAsyncObjectTest, MemberWhoseDependencyNeverJoinsKeepsTheGroupLoading)
{
    Sys::DebugControl::ScopedAssertionRecorder recorder;
    m_group.AddObject(&b, &a);
    b.loadDone = true;
    m_group.BeginLoad();
    // A is not in the group, so the group does not load it and B cannot start, even though its own
    // flag is set.
    EXPECT_FALSE(m_group.IsLoaded());
    EXPECT_EQ("", TakeJournal());
    // Once the outside dependency is loaded by its owner, the member follows.
    a.loadDone = true;
    a.Load();
    // One poll is enough: B starts and, with its flag already set, ends in the same step.
    EXPECT_TRUE(m_group.IsLoaded());
    EXPECT_TRUE(b.IsLoaded());
}
#endif
} // namespace
