#include "Sys_ExternalVariable.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <list>
#include <string>
#include <vector>

namespace
{

// About as many tunables as the game registers, so a lookup walks a list of realistic length.
constexpr int kVariables = 290;

void BM_ExternalVariableGetByName(benchmark::State& state)
{
    std::vector<std::string> names;
    std::list<Sys::TypedExternalVariable<int>> variables; // elements never move: they are linked
    names.reserve(kVariables);
    for (int i = 0; i < kVariables; ++i)
    {
        char name[64];
        std::snprintf(name, sizeof(name), "BenchModule%03d_Setting", i);
        names.push_back(name);
    }
    for (const std::string& name : names)
        variables.emplace_back(name.c_str(), "", 0, Sys::Range<int>(1, 0));

    // The first registered is found last: the worst case of one lookup.
    const char* const wanted = names.front().c_str();
    for (auto _ : state)
        benchmark::DoNotOptimize(Sys::ExternalVariableBase::GetByName(wanted));
}
BENCHMARK(BM_ExternalVariableGetByName);

} // namespace
