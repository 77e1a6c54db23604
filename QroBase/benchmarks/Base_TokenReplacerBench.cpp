/*
 * Times token replacement on a text whose tokens expand into texts that hold further tokens. The
 * pack, adapter and source are built outside the timed loop.
 */
#include "../tests/Base_TextPackTestSupport.h"
#include "Base_TextHandler.h"
#include "Base_TokenReplacer.h"
#include "Base_TokenReplacerAdapterTextHandler.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

// A 4 KiB text of plain words and tokens whose texts nest two levels deep.
static void TokenReplacement4KiB(benchmark::State& state)
{
    const auto pack = BaseTest::MakeTextPack({
        {"txt_outer", "Runde #text#txt_inner# von #text#txt_inner#"},
        {"txt_inner", "#text#txt_leaf#"},
        {"txt_leaf", "zehn"},
    });
    Base::TextHandler texts;
    texts.RegisterTextPack(1, pack.data(), pack.size());
    Base::TokenReplacerAdapterTextHandler adapter(&texts);
    Base::TokenReplacer replacer('#');
    replacer.AddAdapter(Base::TokenReplacer::MakeCode("text"), &adapter);

    std::string source;
    // The phrase has 31 characters and is added while the size is below 4056, so 131 copies give
    // 4061. Fully expanded, each copy has 34 characters, 4454 in all, which fits the 8192-byte
    // output.
    while (source.size() < 4096 - 40)
        source += "Spieler eins: #text#txt_outer# ";
    std::vector<char> out(8192);
    for (auto _ : state)
    {
        const int n = replacer.Replace(source.data(), int(source.size()), out.data(), int(out.size()));
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}
BENCHMARK(TokenReplacement4KiB);
