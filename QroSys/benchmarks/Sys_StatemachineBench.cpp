/*
 * Times one step of a two-state machine in two situations: with flip false no transition condition
 * holds, with flip true one holds in either state, so the machine can keep moving back and forth.
 * Both benchmarks run one Update before the timed loop, which keeps the first step out of the
 * measurement.
 */
#include "Sys_StatemachineOwner.h"

#include <benchmark/benchmark.h>

namespace
{
// Two states; the transition is taken only when asked, so a step either stays or switches.
class Toggle : public Sys::StatemachineOwner<Toggle>
{
    friend class Sys::StatemachineOwner<Toggle>;

public:
    Toggle() { InitStatemachine(0); }
    void Update() { UpdateStatemachine(); }
    bool flip = false;
    int work = 0;

private:
    void StateA(Sys::ProcessState ps) { work += static_cast<int>(ps); }
    void StateB(Sys::ProcessState ps) { work -= static_cast<int>(ps); }
    bool TransitionFlip() { return flip; }
    bool TransitionNever() { return false; }
    // Traces would measure the output, not the machine.
    bool IsStatemachineTraceEnabled() const { return false; }

    static const Definition& GetStatemachineDefinition()
    {
        // State 0 names 1 as its target and state 1 names 0, so a held flip never runs out of
        // transitions.
        static const Definition definition = {
            "Bench::Toggle",
            {{&Toggle::StateA, {{&Toggle::TransitionNever, 1}, {&Toggle::TransitionFlip, 1}}},
             {&Toggle::StateB, {{&Toggle::TransitionNever, 0}, {&Toggle::TransitionFlip, 0}}}}};
        return definition;
    }
};

void BM_StatemachineStepStays(benchmark::State& state)
{
    Toggle machine;
    machine.Update();
    for (auto _ : state)
        machine.Update();
    // Using the sum keeps the compiler from discarding the state functions' work.
    benchmark::DoNotOptimize(machine.work);
}
BENCHMARK(BM_StatemachineStepStays);

void BM_StatemachineStepSwitches(benchmark::State& state)
{
    Toggle machine;
    machine.Update();
    machine.flip = true;
    for (auto _ : state)
        machine.Update();
    benchmark::DoNotOptimize(machine.work);
}
BENCHMARK(BM_StatemachineStepSwitches);
} // namespace
