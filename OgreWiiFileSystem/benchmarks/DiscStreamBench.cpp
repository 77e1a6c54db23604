// Sequential read throughput of the cached disc stream against a plain host file read of
// the same file, in chunks of the sizes engine serializers typically ask for.
#include "OgreCachedDVDDataStream.h"
#include "dvd/dvd_control.h"
#include "os/os_control.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace
{
constexpr size_t kFileSize = 8u << 20;

bool OnLoaderThread()
{
    return true;
}

// One disc folder for the whole run, holding one file of kFileSize bytes.
struct Disc
{
    Disc()
    {
        char pattern[] = "/tmp/qro-disc-bench-XXXXXX";
        root = mkdtemp(pattern);
        std::vector<char> bytes(kFileSize);
        for (size_t i = 0; i < kFileSize; ++i)
            bytes[i] = static_cast<char>(i * 7);
        std::ofstream(root / "big.bin", std::ios::binary).write(bytes.data(), bytes.size());
        OSControlReset();
        DVDControlReset();
        DVDControlSetDiscRoot(root.string());
        DVDInit();
        Ogre::CachedDVDDataStream::setLoaderThreadQuery(OnLoaderThread);
    }
    ~Disc() { std::filesystem::remove_all(root); }
    std::filesystem::path root;
};

Disc& TheDisc()
{
    static Disc disc;
    return disc;
}

void BM_DiscStreamSequentialRead(benchmark::State& state)
{
    TheDisc();
    std::vector<char> chunk(state.range(0));
    for (auto _ : state)
    {
        Ogre::CachedDVDDataStream stream("big.bin");
        while (stream.read(chunk.data(), chunk.size()) > 0)
        {
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFileSize);
}
BENCHMARK(BM_DiscStreamSequentialRead)->Arg(64)->Arg(4096)->Arg(1 << 20);

void BM_HostFileSequentialRead(benchmark::State& state)
{
    const std::string path = (TheDisc().root / "big.bin").string();
    std::vector<char> chunk(state.range(0));
    for (auto _ : state)
    {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        while (std::fread(chunk.data(), 1, chunk.size(), file) > 0)
        {
        }
        std::fclose(file);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFileSize);
}
BENCHMARK(BM_HostFileSequentialRead)->Arg(64)->Arg(4096)->Arg(1 << 20);
} // namespace
