/*
 * Drives an asynchronously loading object through load, unload and reload requests and checks
 * which hooks run, in which order, and which state results. Requests may start a step at once or
 * leave it pending; the state queries act as polls that carry the work forward, so even an
 * expectation can advance the object. A probe logs its hooks and decides through its flags when a
 * step may complete. The fixture resets the shared OS and debug controls and counts the waits of
 * blocking calls through a static yield hook. A table pairs each of the four states with each of
 * the three requests, and the single tests after it cover cancelling, blocking and re-entry.
 */
#include "Sys_AsyncObject.h"
#include "Sys_DebugControl.h"

#include "os/os_control.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Sys::AsyncObject;

// Records its hooks as "BL EL BU EU"; a step completes once the matching flag is set, or after
// a number of polls.
class Probe : public AsyncObject
{
public:
    bool loadDone = true;
    bool unloadDone = true;
    // While positive, this countdown takes precedence over loadDone. The poll that brings it to
    // zero already succeeds: 3 answers false, false, true, and later polls answer loadDone.
    int pollsUntilLoaded = 0;
    std::string log;

protected:
    void BeginLoadImpl() override { Record("BL"); }
    void EndLoadImpl() override { Record("EL"); }
    void BeginUnloadImpl() override { Record("BU"); }
    void EndUnloadImpl() override { Record("EU"); }
    bool IsLoadedImpl() override
    {
        if (pollsUntilLoaded > 0)
            return --pollsUntilLoaded == 0;
        return loadDone;
    }
    bool IsUnloadedImpl() override { return unloadDone; }

    // The blank goes in only before the second and later hooks, so the log compares equal to texts
    // such as "BL EL".
    void Record(const char* hook) { log += log.empty() ? hook : std::string(" ") + hook; }
};

class AsyncObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OSControlReset();
        Sys::DebugControl::Reset();
        AsyncObject::SetYieldHook(&CountYield, &m_yields);
    }
    // The hook is static and its context points into this fixture, so it must be removed before
    // the fixture is destroyed; a later wait would otherwise write to a dead counter.
    void TearDown() override { AsyncObject::SetYieldHook(nullptr); }

    static void CountYield(void* context) { ++*static_cast<int*>(context); }

    // Polls until nothing changes any more.
    static AsyncObject::LoadState Settle(AsyncObject& object)
    {
        // Nine polls in all, a fixed number without a test for stability. A sequence that needed
        // more would return a state midway.
        AsyncObject::LoadState state = object.GetLoadState();
        for (int i = 0; i < 8; ++i)
            state = object.GetLoadState();
        return state;
    }

    int m_yields = 0;
};

// The values index the request names in RequestCaseName, so both must keep the same order.
enum Request
{
    BEGIN_LOAD,
    BEGIN_UNLOAD,
    BEGIN_RELOAD
};

struct RequestCase
{
    AsyncObject::LoadState start;
    Request request;
    AsyncObject::LoadState after;   // while the step that runs cannot complete
    const char* hooks;              // run by the request itself
    AsyncObject::LoadState settled; // once every step completes
    const char* laterHooks;         // run by the polls that complete them
};

// A request against a running step waits for it: unloading while loading runs nothing at first,
// then "EL BU EU". A reload while loading is satisfied by the load already running, hence just
// "EL", whereas a loaded object goes through the whole "BU EU BL EL".
const RequestCase kRequestCases[] = {
    {AsyncObject::LS_UNLOADED, BEGIN_LOAD, AsyncObject::LS_LOADING, "BL", AsyncObject::LS_LOADED, "EL"},
    {AsyncObject::LS_LOADING, BEGIN_LOAD, AsyncObject::LS_LOADING, "", AsyncObject::LS_LOADED, "EL"},
    {AsyncObject::LS_LOADED, BEGIN_LOAD, AsyncObject::LS_LOADED, "", AsyncObject::LS_LOADED, ""},
    {AsyncObject::LS_UNLOADING, BEGIN_LOAD, AsyncObject::LS_UNLOADING, "", AsyncObject::LS_LOADED,
     "EU BL EL"},
    {AsyncObject::LS_UNLOADED, BEGIN_UNLOAD, AsyncObject::LS_UNLOADED, "", AsyncObject::LS_UNLOADED, ""},
    {AsyncObject::LS_LOADING, BEGIN_UNLOAD, AsyncObject::LS_LOADING, "", AsyncObject::LS_UNLOADED,
     "EL BU EU"},
    {AsyncObject::LS_LOADED, BEGIN_UNLOAD, AsyncObject::LS_UNLOADING, "BU", AsyncObject::LS_UNLOADED, "EU"},
    {AsyncObject::LS_UNLOADING, BEGIN_UNLOAD, AsyncObject::LS_UNLOADING, "", AsyncObject::LS_UNLOADED, "EU"},
    {AsyncObject::LS_UNLOADED, BEGIN_RELOAD, AsyncObject::LS_LOADING, "BL", AsyncObject::LS_LOADED, "EL"},
    {AsyncObject::LS_LOADING, BEGIN_RELOAD, AsyncObject::LS_LOADING, "", AsyncObject::LS_LOADED, "EL"},
    {AsyncObject::LS_LOADED, BEGIN_RELOAD, AsyncObject::LS_UNLOADING, "BU", AsyncObject::LS_LOADED,
     "EU BL EL"},
    {AsyncObject::LS_UNLOADING, BEGIN_RELOAD, AsyncObject::LS_UNLOADING, "", AsyncObject::LS_LOADED,
     "EU BL EL"},
};

class AsyncObjectRequestTest : public AsyncObjectTest, public ::testing::WithParamInterface<RequestCase>
{
};

TEST_P(AsyncObjectRequestTest, RequestFollowsTheTable)
{
    const RequestCase& c = GetParam();
    Probe probe;
    probe.OverrideLoadingState(c.start);
    // Both steps are held back before the request, because the state query below is itself a poll
    // and would otherwise complete the step.
    probe.loadDone = probe.unloadDone = false;
    switch (c.request)
    {
    case BEGIN_LOAD:
        probe.BeginLoad();
        break;
    case BEGIN_UNLOAD:
        probe.BeginUnload();
        break;
    case BEGIN_RELOAD:
        probe.BeginReload();
        break;
    }
    EXPECT_EQ(c.after, probe.GetLoadState());
    EXPECT_EQ(c.hooks, probe.log);

    // Emptying the log separates the hooks of the request from those of the later polls.
    probe.log.clear();
    probe.loadDone = probe.unloadDone = true;
    EXPECT_EQ(c.settled, Settle(probe));
    EXPECT_EQ(c.laterHooks, probe.log);
}

// Builds names such as "BeginUnloadWhileLoaded", which are unique because no pair of request and
// state repeats. The state names rely on the LS_ values counting from 0 in this order.
std::string RequestCaseName(const ::testing::TestParamInfo<RequestCase>& info)
{
    static const char* const states[] = {"Unloaded", "Loading", "Loaded", "Unloading"};
    static const char* const requests[] = {"BeginLoad", "BeginUnload", "BeginReload"};
    return std::string(requests[info.param.request]) + "While" + states[info.param.start];
}

INSTANTIATE_TEST_SUITE_P(Table, AsyncObjectRequestTest, ::testing::ValuesIn(kRequestCases), RequestCaseName);

// Without an override for the loaded test, the load still ends in the first poll and not inside
// BeginLoad.
TEST_F(AsyncObjectTest, BaseObjectLoadsAtTheFirstPoll)
{
    struct Counting : AsyncObject
    {
        int ends = 0;
        void EndLoadImpl() override { ++ends; }
    } object;
    object.BeginLoad();
    EXPECT_EQ(0, object.ends);
    EXPECT_TRUE(object.IsLoaded());
    EXPECT_EQ(1, object.ends);
}

TEST_F(AsyncObjectTest, UnloadRequestedWhileLoadingStartsInThePollThatCompletesTheLoad)
{
    Probe probe;
    probe.loadDone = probe.unloadDone = false;
    probe.BeginLoad();
    probe.BeginUnload();
    probe.loadDone = true;
    // This single poll ends the load and starts the unload, so it already answers false. The
    // unload stays held back, which keeps the object unloading for the check below.
    EXPECT_FALSE(probe.IsLoaded());
    EXPECT_EQ("BL EL BU", probe.log);
    EXPECT_TRUE(probe.IsUnloading());
}

// The third request agrees with the running step and drops the opposite one. If the unload stayed
// pending, the first log would go on with "BU EU".
TEST_F(AsyncObjectTest, SecondRequestCancelsThePendingOpposite)
{
    Probe loading;
    loading.loadDone = false;
    loading.BeginLoad();
    loading.BeginUnload();
    loading.BeginLoad();
    loading.loadDone = true;
    EXPECT_EQ(AsyncObject::LS_LOADED, Settle(loading));
    EXPECT_EQ("BL EL", loading.log);

    Probe unloading;
    unloading.OverrideLoadingState(AsyncObject::LS_LOADED);
    unloading.unloadDone = false;
    unloading.BeginUnload();
    unloading.BeginLoad();
    unloading.BeginUnload();
    unloading.unloadDone = true;
    EXPECT_EQ(AsyncObject::LS_UNLOADED, Settle(unloading));
    EXPECT_EQ("BU EU", unloading.log);
}

// Unlike BeginLoad, BeginReload does not cancel the waiting unload, so the object ends unloaded.
TEST_F(AsyncObjectTest, ReloadWhileLoadingKeepsAPendingUnload)
{
    Probe probe;
    probe.loadDone = false;
    probe.BeginLoad();
    probe.BeginUnload();
    probe.BeginReload();
    probe.loadDone = true;
    EXPECT_EQ(AsyncObject::LS_UNLOADED, Settle(probe));
    EXPECT_EQ("BL EL BU EU", probe.log);
}

// The unload can complete at once here, so the request itself gets as far as "BL"; the poll after
// it ends the load.
TEST_F(AsyncObjectTest, ReloadOfALoadedObjectCompletesTheUnloadInItsOwnStep)
{
    Probe probe;
    probe.OverrideLoadingState(AsyncObject::LS_LOADED);
    probe.BeginReload();
    EXPECT_EQ("BU EU BL", probe.log);
    EXPECT_TRUE(probe.IsLoaded());
}

TEST_F(AsyncObjectTest, BlockingLoadPollsBeforeItYields)
{
    Probe ready;
    ready.Load();
    EXPECT_EQ("BL EL", ready.log);
    EXPECT_EQ(0, m_yields);

    Probe slow;
    // Polls one to three fail and yield once each; the fourth succeeds, giving 3 yields.
    slow.pollsUntilLoaded = 4;
    slow.Load();
    EXPECT_TRUE(slow.IsLoaded());
    EXPECT_EQ(3, m_yields); // one per unsuccessful poll
}

TEST_F(AsyncObjectTest, BlockingLoadWhileUnloadingLoadsExactlyOnce)
{
    Probe probe;
    probe.OverrideLoadingState(AsyncObject::LS_LOADED);
    probe.BeginUnload();
    probe.BeginLoad(); // pending load, cleared by Load()
    probe.Load();
    EXPECT_EQ("BU EU BL EL", probe.log);
    // Further polls would turn a leftover load request into extra hooks, which the second log
    // comparison would show.
    EXPECT_EQ(AsyncObject::LS_LOADED, Settle(probe));
    EXPECT_EQ("BU EU BL EL", probe.log);
}

TEST_F(AsyncObjectTest, BlockingUnloadWhileLoadingWaitsForTheLoad)
{
    Probe probe;
    // The first poll fails and yields, the second ends the load. The unload completes without
    // waiting, so one yield remains.
    probe.pollsUntilLoaded = 2;
    probe.BeginLoad();
    probe.Unload();
    EXPECT_EQ("BL EL BU EU", probe.log);
    EXPECT_TRUE(probe.IsUnloaded());
    EXPECT_EQ(1, m_yields);
}

TEST_F(AsyncObjectTest, DefaultYieldSleepsUntilTheLoadCompletes)
{
    // Removes the counting hook so that the object's own way of waiting is exercised.
    AsyncObject::SetYieldHook(nullptr);
    Probe probe;
    probe.pollsUntilLoaded = 3;
    probe.Load();
    EXPECT_TRUE(probe.IsLoaded());
}

TEST_F(AsyncObjectTest, SetLoadedRunsNoHook)
{
    Probe probe;
    probe.SetLoaded(1);
    EXPECT_TRUE(probe.IsLoaded());
    probe.SetLoaded(0);
    EXPECT_TRUE(probe.IsUnloaded());
    EXPECT_EQ("", probe.log);
}

#ifdef QRO_DEBUG
// The end hook polls its own object while the outer poll is still running. The nested poll is
// reported but still answers that the object is loaded, and it does not run the end hook again,
// which would add further reports.
TEST_F(AsyncObjectTest, RecursiveUpdateIsReportedAndTheNestedStepCompletes)
{
    struct Recursive : Probe
    {
        bool nestedLoaded = false;
        void EndLoadImpl() override
        {
            Probe::EndLoadImpl();
            nestedLoaded = IsLoaded();
        }
    } probe;
    Sys::DebugControl::ScopedAssertionRecorder recorder;
    probe.BeginLoad();
    EXPECT_TRUE(probe.IsLoaded());
    EXPECT_TRUE(probe.nestedLoaded);
    // Stops the test when the count is wrong, since the next lines read the first report.
    ASSERT_EQ(1u, recorder.Count());
    EXPECT_EQ("!m_flags.GetBit(F_IS_UPDATING)", recorder.Reports()[0].expression);
    EXPECT_EQ(
        "WARNING: Recursive entry into Update(). Did you accidentally use SuperClass::BeginLoad instead of "
        "SuperClass::BeginLoadImpl?",
        recorder.Reports()[0].message);
    // The flag was cleared: later polls do not report.
    EXPECT_TRUE(probe.IsLoaded());
    EXPECT_EQ(1u, recorder.Count());
}
#endif
} // namespace
