/*
 * Times the two costs of a whi program: compiling it from a material, and binding it once
 * compiled. Both benchmarks start with Root(), which brings up the test root, and both leave the
 * managers as they found them, so that the benchmark library can run them repeatedly. The first
 * builds its source files and material text outside the timed loop and then loads a fresh resource
 * group in each iteration. The second compiles once and times only setupProgram() and the clearing
 * of the call record.
 */
#include "../tests/WHITestRoot.h"
#include "OgreGXGpuProgram.h"
#include "QroTestFiles.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace
{
using namespace Ogre;

WHITestRoot& Root()
{
    // The root first: its shutdown at exit must run before the stand-ins' own state goes.
    WHITestRoot& root = WHITestRoot::get();
    // Both benchmarks come through here, and atexit would run destroy once for each registration.
    static bool registered = false;
    if (!registered)
    {
        registered = true;
        std::atexit(WHITestRoot::destroy);
    }
    return root;
}

// A program of two stages with a variable of each buffer, a matrix and a konst register.
std::string ProgramSource(int n)
{
    return "whi_program P" + std::to_string(n) +
           "\n{\n"
           "var float4 tint\nvar int1 scale\n"
           "tex_coord_gen 2x4 tex_0\n"
           "tex_mtx 2x4 1 0 0 0 0 1 0 0\n"
           "register 0 tint\nkonst_register 1 0.5 0.5 0.5 1\n"
           "tev\n{\norder 0 0 color_0_alpha_0\ncolor_param zero tex_color reg0_color zero\n"
           "alpha_param zero tex_alpha ras_alpha zero\ncolor_op add 0 1 true reg_prev\n"
           "alpha_op add 0 1 true reg_prev\n}\n"
           "tev\n{\norder coord_null map_null color_null\nkonst_color konst_1\n"
           "color_param zero prev_color reg_konst zero\nalpha_param zero zero zero prev_alpha\n"
           "color_op add 0 scale true reg_prev\nalpha_op add 0 1 true reg_prev\n}\n}\n";
}

// A material file whose 50 materials each bind their own program, parsed and loaded: every
// program compiles its source and records its display list.
void BM_CompileMaterialFileWith50Programs(benchmark::State& state)
{
    WHITestRoot& root = Root();
    (void)root;
    // Static, so that repeated runs of this function write into the same folder.
    static QroTest::TempFolder folder("whi-bench");
    std::string material;
    for (int n = 0; n < 50; ++n)
    {
        QroTest::WriteFile(folder / ("P" + std::to_string(n) + ".whi"), ProgramSource(n));
        const std::string id = std::to_string(n);
        material += "fragment_program Bench/FP" + id + " whi\n{\nsource P" + id + ".whi\n}\n" +
                    "material Bench/M" + id +
                    "\n{\ntechnique\n{\npass\n{\nfragment_program_ref Bench/FP" + id +
                    "\n{\nparam_named tint float4 1 0.5 0.25 1\nparam_named scale int 1\n}\n}\n}\n}\n";
    }
    ResourceGroupManager& groups = ResourceGroupManager::getSingleton();
    for (auto _ : state)
    {
        // Created anew in each iteration, because the previous one destroyed it. The folder holds
        // just the .whi sources, so the material is parsed from memory below.
        groups.createResourceGroup("WHIBench");
        groups.addResourceLocation(folder.Path(), "FileSystem", "WHIBench");
        groups.initialiseResourceGroup("WHIBench");
        // The stream reads the string's own bytes without copying or freeing them, so `material`
        // must outlive it.
        DataStreamPtr stream(OGRE_NEW MemoryDataStream("Bench.material", (void*)material.data(), material.size()));
        MaterialManager::getSingleton().parseScript(stream, "WHIBench");
        groups.loadResourceGroup("WHIBench");
        state.PauseTiming();
        // Takes the group's programs and materials with it, so the next iteration compiles again
        // instead of meeting names already in use. The teardown is kept out of the time.
        groups.destroyResourceGroup("WHIBench");
        state.ResumeTiming();
    }
    // The 50 must match the loop that builds the material; kIsRate divides the total by the
    // elapsed time.
    state.counters["programs/s"] = benchmark::Counter(50.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CompileMaterialFileWith50Programs)->Unit(benchmark::kMillisecond);

// Binding one program with four variables: the display list call, the bind-time commands
// with their lookups, and the gen mode.
void BM_BindProgramWithFourVariables(benchmark::State& state)
{
    Root();
    HighLevelGpuProgramPtr program = HighLevelGpuProgramManager::getSingleton().createProgram(
        "BenchBind", ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, "whi", GPT_FRAGMENT_PROGRAM);
    // The variables cover both buffers: `tint` and `konst` are float4, `scale` and `swapSel` are
    // int1.
    program->setSource("whi_program\n{\nvar float4 tint\nvar float4 konst\nvar int1 scale\nvar int1 swapSel\n"
                       "register 0 tint\nkonst_register 1 konst\n"
                       "tev\n{\norder 0 0 color_0_alpha_0\ncolor_param zero tex_color reg0_color reg_konst\n"
                       "color_op add 0 scale true reg_prev\nswap 0 swapSel\n}\n}\n");
    program->load();
    GpuProgramParametersSharedPtr params = program->createParameters();
    params->setNamedConstant("tint", Vector4(1, 0.5f, 0.25f, 1));
    params->setNamedConstant("konst", Vector4(0.5f, 0.5f, 0.5f, 1));
    params->setNamedConstant("scale", 1);
    params->setNamedConstant("swapSel", 2);
    // An unchecked cast: a source that fails to compile gives a null delegate, so the text above
    // must stay valid.
    GXGpuProgram* low = static_cast<GXGpuProgram*>(program->_getBindingDelegate());
    for (auto _ : state)
    {
        low->setupProgram(params);
        // Keeps the call record from growing with the iteration count; its cost is part of the
        // measured time.
        GXControlClearCalls();
    }
    // A later run creates `BenchBind` again, which would clash with one still registered.
    HighLevelGpuProgramManager::getSingleton().remove(program);
}
BENCHMARK(BM_BindProgramWithFourVariables);
} // namespace
