/*
 * Drives a table-based state machine through a small lamp owner and checks the exact order of
 * handler calls, transition questions, traces and reports. The lamp writes each handler step and
 * each question into a journal, which the tests take and compare as one string. An Update runs the
 * current state's update step, asks its transitions in table order and, on the first yes, leaves
 * the old state and enters the new one. SetState does the leave and enter directly, and Quit
 * leaves without entering anything. A scripted action inside a handler lets tests request a change
 * while another is under way.
 */
#include "Sys_DebugControl.h"
#include "Sys_StatemachineOwner.h"

#include "os/os_control.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace Test
{
// An owner with three states and a hole at number 3. Handlers journal "Name:step"; tests set
// the transitions' answers and what a handler does on a given step.
class Lamp : public Sys::StatemachineOwner<Lamp>
{
    // The base class needs this to reach the private handlers, transitions, trace switch and
    // definition.
    friend class Sys::StatemachineOwner<Lamp>;

public:
    enum
    {
        // These numbers index the state table in GetStatemachineDefinition, so both must keep the
        // same order.
        S_OFF,
        S_ON,
        S_BROKEN,
        S_HOLE,
        S_COUNT
    };

    // Only names the initial state. No handler runs here, and the current state stays STATE_NONE
    // until the first Update or SetState.
    Lamp() { InitStatemachine(S_OFF); }
    void Update() { UpdateStatemachine(); }
    void Quit() { QuitStatemachine(); }
    // Sends an owner-defined step straight to the current handler; transitions are not asked.
    void Event(unsigned int k) { RunStatemachine(GetCurrentState(), UserEvent(k)); }

    bool switchOn = false;
    bool overload = false;
    bool switchOff = false;
    bool traces = true;
    std::string journal;
    // Runs inside the handler of (state, step), once.
    std::function<void()> action;
    // With STATE_NONE no handler matches, so an action runs only after a test has chosen the state
    // and step.
    uint32_t actionState = Sys::STATE_NONE;
    Sys::ProcessState actionStep = Sys::PS_ENTER;

private:
    void StateOff(Sys::ProcessState ps) { Handle("Off", S_OFF, ps); }
    void StateOn(Sys::ProcessState ps) { Handle("On", S_ON, ps); }
    void StateBroken(Sys::ProcessState ps) { Handle("Broken", S_BROKEN, ps); }
    bool TransitionSwitchOn() { return Ask("switchOn", switchOn); }
    bool TransitionOverload() { return Ask("overload", overload); }
    bool TransitionSwitchOff() { return Ask("switchOff", switchOff); }
    bool IsStatemachineTraceEnabled() const { return traces; }

    // Writes the journal entry before running the action, so whatever the action triggers appears
    // after the step that caused it.
    void Handle(const char* name, uint32_t state, Sys::ProcessState ps)
    {
        // Indexed by the ProcessState value, with the two user events behind enter, update and
        // leave. Any step from 4 upwards is written as "user+1".
        static const char* const steps[] = {"enter", "update", "leave", "user", "user+1"};
        Write(std::string(name) + ":" + steps[ps < 5 ? static_cast<unsigned>(ps) : 4u]);
        if (action && state == actionState && ps == actionStep)
        {
            // The action is moved out before it is called. It may call SetState, which comes back
            // into Handle, and an action still in place could then run again.
            std::function<void()> once;
            once.swap(action);
            once();
        }
    }
    // The question is written down even when the answer is false, so the journal also shows which
    // transitions were not asked.
    bool Ask(const char* name, bool answer)
    {
        Write(std::string(name) + "?");
        return answer;
    }
    void Write(const std::string& entry) { journal += (journal.empty() ? "" : " ") + entry; }

    static const Definition& GetStatemachineDefinition()
    {
        // One row per state in the order of the enum, each with its handler and its transitions as
        // pairs of question and target. The null handler at S_HOLE makes 3 a number inside the
        // table that is still no valid state.
        static const Definition definition = {
            "Test::Lamp",
            {
                {&Lamp::StateOff, {{&Lamp::TransitionSwitchOn, S_ON}}},
                {&Lamp::StateOn,
                 {{&Lamp::TransitionOverload, S_BROKEN}, {&Lamp::TransitionSwitchOff, S_OFF}}},
                {&Lamp::StateBroken, {}},
                {nullptr, {}},
            }};
        return definition;
    }
};
} // namespace Test

namespace
{
using Test::Lamp;

class StatemachineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both resets come first, so that the capture and the recorder start on fresh state in
        // each test. TearDown removes the two in reverse order.
        OSControlReset();
        Sys::DebugControl::Reset();
        m_output.emplace();
        m_recorder.emplace();
    }
    void TearDown() override
    {
        m_recorder.reset();
        m_output.reset();
    }

    // What the traces should read: nothing where they are compiled out.
    static std::string Expected(const char* traces)
    {
        return Sys::DebugControl::kReportsEnabled ? traces : "";
    }
    // Trace lines without their "[Thread ...] (t ...)" prefix, joined by "|".
    std::string Traces() const
    {
        std::string joined;
        for (const std::string& line : m_output->Texts())
        {
            if (line.compare(0, 8, "[Thread ") != 0)
                continue;
            // The text starts after the first closing parenthesis, which ends the time stamp, and
            // keeps its line break until the next statement removes it.
            joined += (joined.empty() ? "" : "|") + line.substr(line.find(')') + 1);
            joined.pop_back(); // the line break
        }
        return joined;
    }
    // Empties the journal as it returns it, so each comparison sees only what happened since the
    // last one.
    std::string Take(Lamp& lamp)
    {
        std::string taken;
        taken.swap(lamp.journal);
        return taken;
    }
    size_t Reports() const { return m_recorder->Count(); }

    std::optional<Sys::DebugControl::ScopedOutputCapture> m_output;
    std::optional<Sys::DebugControl::ScopedAssertionRecorder> m_recorder;
};

TEST_F(StatemachineTest, FirstUpdateOnlyEntersTheInitialState)
{
    Lamp lamp;
    EXPECT_EQ(Sys::STATE_NONE, lamp.GetCurrentState());
    lamp.switchOn = true;
    lamp.Update();
    // switchOn is already true, but the first Update does not ask it: it enters the initial state
    // and stops there.
    EXPECT_EQ("Off:enter", Take(lamp));
    EXPECT_EQ(uint32_t(Lamp::S_OFF), lamp.GetCurrentState());
    // Entering the initial state through Update writes no trace, unlike later changes.
    EXPECT_EQ("", Traces());

    lamp.switchOn = false;
    lamp.Update();
    EXPECT_EQ("Off:update switchOn?", Take(lamp));
    EXPECT_EQ(0u, Reports());
}

TEST_F(StatemachineTest, TransitionRunsUpdateLeaveAndEnterInOneStep)
{
    Lamp lamp;
    lamp.Update();
    Take(lamp);
    lamp.switchOn = true;
    lamp.Update();
    // On is entered but not updated in the same call; its first update comes with the next Update.
    EXPECT_EQ("Off:update switchOn? Off:leave On:enter", Take(lamp));
    EXPECT_EQ(uint32_t(Lamp::S_ON), lamp.GetCurrentState());
    EXPECT_EQ(Expected("Statemachine Test::Lamp: Leaving State 0|Statemachine Test::Lamp: Entering State 1"),
              Traces());
}

TEST_F(StatemachineTest, FirstTrueTransitionInOrderWins)
{
    Lamp lamp;
    lamp.Update();
    lamp.SetState(Lamp::S_ON);
    Take(lamp);
    lamp.overload = lamp.switchOff = true;
    lamp.Update();
    // Both answers are true, but overload stands first in the table, so switchOff is never asked.
    EXPECT_EQ("On:update overload? On:leave Broken:enter", Take(lamp));
    EXPECT_EQ(uint32_t(Lamp::S_BROKEN), lamp.GetCurrentState());
}

TEST_F(StatemachineTest, QuitLeavesTheCurrentStateAndTheNextUpdateStartsAgain)
{
    Lamp lamp;
    // Nothing has been entered yet, so there is nothing to leave.
    lamp.Quit();
    EXPECT_EQ("", Take(lamp));

    lamp.Update();
    lamp.SetState(Lamp::S_ON);
    Take(lamp);
    lamp.Quit();
    EXPECT_EQ("On:leave", Take(lamp));
    EXPECT_EQ(Sys::STATE_NONE, lamp.GetCurrentState());
    // After Quit the machine is back at its start and enters Off, not the On state it left.
    lamp.Update();
    EXPECT_EQ("Off:enter", Take(lamp));
}

TEST_F(StatemachineTest, SetStateBeforeTheFirstUpdateSkipsTheInitialState)
{
    Lamp lamp;
    lamp.SetState(Lamp::S_BROKEN);
    EXPECT_EQ("Broken:enter", Take(lamp));
    EXPECT_EQ(uint32_t(Lamp::S_BROKEN), lamp.GetCurrentState());
    // STATE_NONE is printed as -1. The leave step finds no state to leave and says so, and the
    // change then goes on.
    EXPECT_EQ(
        Expected("Statemachine Test::Lamp: Leaving State -1|Statemachine Test::Lamp: not yet initialized|"
                 "Statemachine Test::Lamp: Entering State 2"),
        Traces());
    lamp.Update();
    EXPECT_EQ("Broken:update", Take(lamp));
}

TEST_F(StatemachineTest, OwnerEventsReachTheCurrentHandlerWithoutTransitions)
{
    Lamp lamp;
    lamp.Update();
    Take(lamp);
    lamp.switchOn = true;
    // switchOn would lead to On in an Update; the events leave it unasked and the state stays Off.
    lamp.Event(0);
    lamp.Event(1);
    EXPECT_EQ("Off:user Off:user+1", Take(lamp));
    EXPECT_EQ(uint32_t(Lamp::S_OFF), lamp.GetCurrentState());
}

TEST_F(StatemachineTest, GatedTracesAreSilent)
{
    Lamp lamp;
    lamp.traces = false;
    lamp.SetState(Lamp::S_ON);
    lamp.SetState(Lamp::S_OFF);
    EXPECT_EQ("", Traces());
}

#ifdef QRO_DEBUG
TEST_F(StatemachineTest, InvalidStateIsReportedEveryTimeAndDoesNothing)
{
    Lamp lamp;
    lamp.Update();
    Take(lamp);
    // One number inside the table without a handler and one beyond its end, 11, must both be
    // refused. The repeat of the first shows that a report is not limited to one per state.
    lamp.RunStatemachine(Lamp::S_HOLE, Sys::PS_UPDATE);
    lamp.RunStatemachine(Lamp::S_COUNT + 7, Sys::PS_ENTER);
    lamp.RunStatemachine(Lamp::S_HOLE, Sys::PS_UPDATE);
    EXPECT_EQ("", Take(lamp));
    ASSERT_EQ(3u, Reports());
    for (const Sys::DebugControl::RecordedAssertion& report : m_recorder->Reports())
    {
        EXPECT_EQ("USERBREAK", report.expression);
        EXPECT_EQ("Invalid State set in Statemachine!", report.message);
    }
    EXPECT_EQ(uint32_t(Lamp::S_OFF), lamp.GetCurrentState());
}

// A change requested from inside an enter or leave handler: reported, and only the latest
// request is carried out, each state entered before it is left and left once.
struct NestedCase
{
    const char* name;
    // The handler and step in which the extra request is made.
    uint32_t actionState;
    Sys::ProcessState actionStep;
    const char* journal;
    const char* traces;
};

class StatemachineNestedTest : public StatemachineTest, public ::testing::WithParamInterface<NestedCase>
{
};

TEST_P(StatemachineNestedTest, OnlyTheLatestRequestIsCarriedOut)
{
    const NestedCase& c = GetParam();
    Lamp lamp;
    lamp.Update();
    Take(lamp);
    // Starts an empty capture, so the traces compared below belong to the nested change alone.
    m_output.reset();
    m_output.emplace();

    lamp.actionState = c.actionState;
    lamp.actionStep = c.actionStep;
    // While the change to On is running, the chosen handler asks for Broken instead.
    lamp.action = [&lamp] { lamp.SetState(Lamp::S_BROKEN); };
    lamp.SetState(Lamp::S_ON);

    EXPECT_EQ(c.journal, Take(lamp));
    EXPECT_EQ(c.traces, Traces());
    EXPECT_EQ(uint32_t(Lamp::S_BROKEN), lamp.GetCurrentState());
    ASSERT_EQ(1u, Reports());
    // The quoted condition holds only when no change is pending; the request for Broken comes
    // while one is, hence exactly one report.
    EXPECT_EQ("m_statemachineData.nextState == -1", m_recorder->Reports()[0].expression);
    EXPECT_EQ("can not switch state while transition is active", m_recorder->Reports()[0].message);

    // No change is left pending: the next switch is not reported.
    lamp.SetState(Lamp::S_OFF);
    EXPECT_EQ("Broken:leave Off:enter", Take(lamp));
    EXPECT_EQ(1u, Reports());
}

// Asked for while Off is being left, Broken replaces On before On is entered, so On never shows
// up. Asked for while On is being entered, On must first be left again, which adds a second pair
// of traces.
const NestedCase kNestedCases[] = {
    {"FromTheLeaveHandler", Lamp::S_OFF, Sys::PS_LEAVE, "Off:leave Broken:enter",
     "Statemachine Test::Lamp: Leaving State 0|Statemachine Test::Lamp: Entering State 2"},
    {"FromTheEnterHandler", Lamp::S_ON, Sys::PS_ENTER, "Off:leave On:enter On:leave Broken:enter",
     "Statemachine Test::Lamp: Leaving State 0|Statemachine Test::Lamp: Entering State 1|"
     "Statemachine Test::Lamp: Leaving State 1|Statemachine Test::Lamp: Entering State 2"},
};

// The case name becomes part of the test name, so it may hold only letters, digits and underscores
// and must be unique.
INSTANTIATE_TEST_SUITE_P(Mend, StatemachineNestedTest, ::testing::ValuesIn(kNestedCases),
                         [](const ::testing::TestParamInfo<NestedCase>& info) { return info.param.name; });

TEST_F(StatemachineTest, ChangeRequestedWhileEnteringTheInitialStateLeavesItFirst)
{
    Lamp lamp;
    lamp.actionState = Lamp::S_OFF;
    lamp.actionStep = Sys::PS_ENTER;
    lamp.action = [&lamp] { lamp.SetState(Lamp::S_ON); };
    lamp.Update();
    // Entering the initial state counts as an active change too: the request is reported, then
    // carried out once Off:enter has finished.
    EXPECT_EQ("Off:enter Off:leave On:enter", Take(lamp));
    EXPECT_EQ(uint32_t(Lamp::S_ON), lamp.GetCurrentState());
    EXPECT_EQ(1u, Reports());
}

TEST_F(StatemachineTest, ChangeRequestedWhileQuittingIsReportedAndDropped)
{
    Lamp lamp;
    lamp.Update();
    Take(lamp);
    lamp.actionState = Lamp::S_OFF;
    lamp.actionStep = Sys::PS_LEAVE;
    // A request made during the leave step of Quit has no change to attach to; the machine still
    // ends in STATE_NONE and On is not entered.
    lamp.action = [&lamp] { lamp.SetState(Lamp::S_ON); };
    lamp.Quit();
    EXPECT_EQ("Off:leave", Take(lamp));
    EXPECT_EQ(Sys::STATE_NONE, lamp.GetCurrentState());
    EXPECT_EQ(1u, Reports());
}
#endif
} // namespace
