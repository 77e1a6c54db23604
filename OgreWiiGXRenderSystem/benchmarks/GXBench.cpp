#include "../tests/GXRootHarness.h"
#include "Swizzler.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace
{
GXRootHarness& Harness()
{
    // The root first: its shutdown at exit must run before the stand-ins' own state goes,
    // which is made while the root is built.
    GXRootHarness& harness = GXRootHarness::get();
    static bool registered = false;
    if (!registered)
    {
        registered = true;
        std::atexit(GXRootHarness::destroy);
    }
    return harness;
}

// Frames of the lit scene with an entity, particles, an overlay and a render texture, every
// draw recorded by the graphics stand-in, on the virtual clock (the retraces cost no real
// time); display lists off (the game's setting) and on.
void BM_RenderOneFrame(benchmark::State& state)
{
    GXRootHarness& harness = Harness();
    harness.rs->setConfigOption("GXRS Use DisplayLists", state.range(0) ? "On" : "Off");
    for (auto _ : state)
        harness.root->renderOneFrame(1.0f / 60.0f);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    harness.rs->setConfigOption("GXRS Use DisplayLists", "Off");
}
BENCHMARK(BM_RenderOneFrame)->ArgName("displayLists")->Arg(0)->Arg(1);

void BM_Tile(benchmark::State& state, GXTexFmt format, bool untile)
{
    const u16 size = 512;
    const std::size_t bytes =
        std::size_t(size) * size * (GetGXBitsPerPixel(format) == 1 ? 4 : GetGXBitsPerPixel(format)) / 8;
    std::vector<u8> a(bytes, 0x5A), b(bytes);
    for (auto _ : state)
    {
        if (untile)
            DeSwizzleTexture(b.data(), a.data(), size, size, format);
        else
            SwizzleTexture(b.data(), a.data(), size, size, format);
        benchmark::DoNotOptimize(b.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK_CAPTURE(BM_Tile, I8_tile, GX_TF_I8, false);
BENCHMARK_CAPTURE(BM_Tile, RGB565_tile, GX_TF_RGB565, false);
BENCHMARK_CAPTURE(BM_Tile, RGBA8_tile, GX_TF_RGBA8, false);
BENCHMARK_CAPTURE(BM_Tile, RGBA8_untile, GX_TF_RGBA8, true);
BENCHMARK_CAPTURE(BM_Tile, CMPR_untile, GX_TF_CMPR, true);
} // namespace
