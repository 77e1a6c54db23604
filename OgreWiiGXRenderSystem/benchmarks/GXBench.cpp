#include "../tests/GXRootHarness.h"
#include "Swizzler.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace
{
// Shut down by main, before the stand-ins' statics go at exit.
GXRootHarness& Harness()
{
    return GXRootHarness::get();
}

// Frames of the scene with an entity, particles, an overlay and a render texture, on the
// virtual clock (the retraces cost no real time).
void BM_RenderOneFrame(benchmark::State& state)
{
    GXRootHarness& harness = Harness();
    for (auto _ : state)
        harness.root->renderOneFrame(1.0f / 60.0f);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderOneFrame);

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

// The library's main, with the harness shut down while every static still lives.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    GXRootHarness::destroy();
    return 0;
}
