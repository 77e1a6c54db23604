// Text packs: a pack is registered or refused with a reason; every text of a registered pack is
// looked up and expanded through the token replacer, as text fields show them.
#include "QroFuzz.h"

#include "Base_TextHandler.h"
#include "Base_TokenReplacer.h"
#include "Base_TokenReplacerAdapterTextHandler.h"

#include "os/os_control.h"


namespace
{
// Texts expanded per input.
constexpr size_t MAX_TEXTS = 64;

u32 ReadU32(const uint8_t* p)
{
    return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | u32(p[3]);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QroFuzz::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The pack is read in place: a copy of exactly its bytes, so a read past it is seen.
    std::vector<uint8_t> pack(data, data + size);
    Base::TextHandler texts;
    if (!texts.RegisterTextPack(1, pack.data(), pack.size()))
    {
        if (!*texts.GetLastError())
            QroFuzz::Fail("a refused pack without a reason");
        return 0;
    }
    Base::TokenReplacerAdapterTextHandler textAdapter(&texts);
    Base::TokenReplacer replacer('#');
    replacer.AddAdapter(Base::TokenReplacer::MakeCode("text"), &textAdapter);
    const u32 count = ReadU32(pack.data());
    char output[1024 + 1];
    for (u32 k = 0; k < count && k < MAX_TEXTS; ++k)
    {
        int length = 0;
        const char* text = texts.GetText(ReadU32(pack.data() + 4 + 12 * k), &length);
        if (!text || length < 0 || text[length] != '\0')
            QroFuzz::Fail("a text that does not end at its length");
        output[1024] = '@';
        const int n = replacer.Replace(text, length, output, 1024);
        if (n > 1024 || output[1024] != '@')
            QroFuzz::Fail("the replacer wrote past its output");
        replacer.ReplaceToUTF8(text, length, output, 1024);
        if (output[1024] != '@')
            QroFuzz::Fail("the replacer wrote past its output");
    }
    return 0;
}
