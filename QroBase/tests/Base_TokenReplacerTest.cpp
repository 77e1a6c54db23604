/*
 * Tests the expansion of tokens written as #code#identifier# into text supplied by adapters, which
 * are chosen by the code. Supplied text is scanned again, so tokens can nest; the tests cover the
 * limits on that nesting: cycles, the output size and a budget of expansions per call. Most tests
 * use a small fixed pack plus an echo adapter, and the last one builds a pack that fans out to
 * exhaust the budget. Malformed input must leave the rest of the line readable and be reported.
 */
#include "Base_TextHandler.h"
#include "Base_TextPackTestSupport.h"
#include "Base_TokenReplacer.h"
#include "Base_TokenReplacerAdapterTextHandler.h"

#include "Sys_DebugControl.h"

#include "os/os_control.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{
// Answers every identifier with "<" id ">" and counts the calls.
class EchoAdapter : public Base::TokenReplacerAdapter
{
public:
    void GetToken(const char* id, int idLength, const char** text, int* textLength) override
    {
        // The caller gets a pointer into this member, so the text holds only until the next
        // GetToken() call.
        m_last = "<" + std::string(id, size_t(idLength)) + ">";
        *text = m_last.c_str();
        *textLength = int(m_last.size());
        ++calls;
    }
    int calls = 0;

private:
    std::string m_last;
};

class TokenReplacerTest : public BaseTest::QuietTextTest
{
protected:
    void SetUp() override
    {
        // Runs first because it resets the debug control and installs the recorder that the tests
        // read.
        QuietTextTest::SetUp();
        m_pack = BaseTest::MakeTextPack({
            {"txt_a", "x#text#txt_b#y"},
            {"txt_b", "Z"},
            {"txt_self", "s#text#txt_self#e"},
            {"txt_ping", "ping #text#txt_pong#"},
            {"txt_pong", "pong #text#txt_ping#"},
            {"txt_umlaut", "Gr\xFC\xDF"},
            {"txt_save", "#save#slot#"},
        });
        // The handler keeps pointing into m_pack, so the vector must be complete by now and not
        // change afterwards.
        ASSERT_TRUE(m_texts.RegisterTextPack(1, m_pack.data(), m_pack.size()));
        m_replacer.AddAdapter(Base::TokenReplacer::MakeCode("text"), &m_textAdapter);
        m_replacer.AddAdapter(Base::TokenReplacer::MakeCode("save"), &m_echo);
    }

    std::string Replace(const std::string& source, int outputSize = 256)
    {
        // Eight marker bytes follow the usable output; a changed first marker shows a write past
        // the limit.
        std::vector<char> out(size_t(outputSize) + 8, '@');
        const int n = m_replacer.Replace(source.data(), int(source.size()), out.data(), outputSize);
        EXPECT_LE(n, outputSize);
        EXPECT_EQ('@', out[size_t(outputSize)]) << "wrote past the output";
        return std::string(out.data(), size_t(n));
    }

    // The order of the members matters: they are destroyed in reverse, so the replacer goes before
    // its adapters, the text adapter before the handler, and the pack bytes last.
    std::vector<uint8_t> m_pack;
    Base::TextHandler m_texts;
    Base::TokenReplacerAdapterTextHandler m_textAdapter{&m_texts};
    EchoAdapter m_echo;
    Base::TokenReplacer m_replacer{'#'};
};

TEST_F(TokenReplacerTest, ExpandsTokens)
{
    struct Case
    {
        const char* source;
        const char* expected;
    };
    const Case cases[] = {
        {"plain text", "plain text"},
        {"", ""},
        {"#text#txt_b#", "Z"},
        {"[#text#txt_a#]", "[xZy]"},                      // tokens inside texts expand too
        {"a #text#nowhere# b", "a missing text b"},       // a missing text keeps the line
        {"#save#slot#-#text#txt_save#", "<slot>-<slot>"}, // adapters by code
        {"#save##", "<>"},                                // empty identifier
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Replace(c.source)) << c.source;
    // A missing text is ordinary content here and must not be reported.
    EXPECT_EQ(0u, m_recorder->Count());
}

TEST_F(TokenReplacerTest, OutputNeverExceedsItsSize)
{
    EXPECT_EQ("12345", Replace("12345678", 5));
    // The full result is "[xZy]". Size 2 stops just before the nested token and size 3 just after
    // it, so the limit has to hold at each depth.
    EXPECT_EQ("[x", Replace("[#text#txt_a#]", 2));
    EXPECT_EQ("[xZ", Replace("[#text#txt_a#]", 3));
    EXPECT_EQ("", Replace("#text#txt_a#", 0));
}

TEST_F(TokenReplacerTest, FirstAdapterOfACodeStays)
{
    EchoAdapter other;
    // A second adapter for a code already taken is ignored, so the echo adapter from the fixture
    // still answers.
    m_replacer.AddAdapter(Base::TokenReplacer::MakeCode("save"), &other);
    EXPECT_EQ("<id>", Replace("#save#id#"));
    EXPECT_EQ(1, m_echo.calls);
    EXPECT_EQ(0, other.calls);
}

TEST_F(TokenReplacerTest, BadTokensEndAndKeepTheRestOfTheLine)
{
    struct Case
    {
        const char* source;
        const char* expected;
        unsigned assertions;
    };
    // In the cycle, txt_ping gives "ping " and txt_pong "pong "; the token leading back to
    // txt_ping is dropped, which leaves "ping pong ". In the same way txt_self gives "s", nothing,
    // then "e".
    const Case cases[] = {
        {"50# off", "50# off", 1},            // malformed: copied as it stands
        {"#te#", "#te#", 2},                  // too short for a code
        {"a #text#txt_self# b", "a se b", 1}, // self-reference expands once
        {"#text#txt_ping#", "ping pong ", 1}, // cycle over two texts
        {"a #nope#id# b", "a  b", 1},         // code without adapter
        {"a #text#txt_b", "a ", 1},           // no closing separator
    };
    for (const Case& c : cases)
    {
        // Counts are per case, so reports of the previous one are cleared.
        m_recorder->Clear();
        EXPECT_EQ(c.expected, Replace(c.source)) << c.source;
        // The resulting text must be the same in every build, but reports can be counted only
        // where they are enabled.
        if (Sys::DebugControl::kReportsEnabled)
        {
            EXPECT_EQ(c.assertions, m_recorder->Count()) << c.source;
        }
    }
}

TEST_F(TokenReplacerTest, PackTextsBecomeUTF8)
{
    // Conversion applies to the text from the pack, not to the source: the source's C3 A4 passes
    // through unchanged, while the pack's single byte FC becomes C3 BC.
    const std::string source = "\xC3\xA4 #text#txt_umlaut#"; // "ä " in UTF-8, then the token
    char out[64];
    int n = m_replacer.ReplaceToUTF8(source.data(), int(source.size()), out, sizeof(out));
    EXPECT_EQ("\xC3\xA4 Gr\xC3\xBC\xC3\x9F", std::string(out, size_t(n)));

    // A two-byte character that does not fit whole is left out.
    n = m_replacer.ReplaceToUTF8("#text#txt_umlaut#", 17, out, 3);
    // "Gr" uses two of the three bytes and the next character needs two more, so the last byte
    // stays unused and the result is 2.
    EXPECT_EQ("Gr", std::string(out, size_t(n)));

    // The byte form copies the pack's bytes.
    EXPECT_EQ("Gr\xFC\xDF", Replace("#text#txt_umlaut#"));
}
} // namespace

namespace
{
// Forwards to the pack's adapter and counts the tokens expanded.
class CountingAdapter : public Base::TokenReplacerAdapter
{
public:
    explicit CountingAdapter(Base::TokenReplacerAdapter& inner) : m_inner(inner) {}
    void GetToken(const char* id, int idLength, const char** text, int* textLength) override
    {
        ++calls;
        m_inner.GetToken(id, idLength, text, textLength);
    }
    int calls = 0;

private:
    // Held by reference, so the wrapped adapter must outlive this one.
    Base::TokenReplacerAdapter& m_inner;
};

// A pack whose texts each name the next one four times, twelve deep: 4^12 expansions if nothing
// stopped them. The last text is `leaf`.
std::vector<uint8_t> FanOutPack(const std::string& leaf)
{
    // Texts f0 to f11 consist of tokens alone, so visible output can come only from the leaf f12.
    std::vector<std::pair<std::string, std::string>> texts;
    for (int level = 0; level < 12; ++level)
    {
        const std::string next = "#text#f" + std::to_string(level + 1) + "#";
        texts.push_back({"f" + std::to_string(level), next + next + next + next});
    }
    texts.push_back({"f12", leaf});
    return BaseTest::MakeTextPack(texts);
}

class TokenFanOutTest : public BaseTest::QuietTextTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(TokenFanOutTest, StopsAfterItsBudgetReportsAndKeepsTheRestOfTheLine)
{
    const std::vector<uint8_t> pack = FanOutPack(GetParam());
    Base::TextHandler texts;
    ASSERT_TRUE(texts.RegisterTextPack(1, pack.data(), pack.size()));
    Base::TokenReplacerAdapterTextHandler textAdapter(&texts);
    CountingAdapter counting(textAdapter);
    Base::TokenReplacer replacer('#');
    replacer.AddAdapter(Base::TokenReplacer::MakeCode("text"), &counting);

    const std::string source = "start #text#f0# end";
    // Leaves room for the tail of the line: 1024 leaves of ten bytes come to 10240, well under
    // 65536.
    std::vector<char> out(1 << 16);
    ::testing::internal::CaptureStdout();
    const int n = replacer.Replace(source.data(), int(source.size()), out.data(), int(out.size()));
    const std::string printed = ::testing::internal::GetCapturedStdout();

    EXPECT_LE(counting.calls, Base::TokenReplacer::MAX_EXPANSIONS);
    const std::string result(out.data(), size_t(n));
    EXPECT_EQ(0u, result.find("start ")) << result.substr(0, 40);
    // The four characters of " end" must close the result, so running out of budget drops tokens
    // but not the text after them.
    EXPECT_EQ(result.size() - 4, result.rfind(" end")) << result.substr(result.size() - 40);
    // Looked for in the captured standard output and not tied to kReportsEnabled, unlike the
    // assertion counts above.
    EXPECT_NE(std::string::npos, printed.find("more than 1024 tokens")) << printed;

    // The budget is per text: the next one expands in full.
    counting.calls = 0;
    const std::string small = "#text#f11#";
    const int m = replacer.Replace(small.data(), int(small.size()), out.data(), int(out.size()));
    // One call for f11 and four for its leaves. The output is then four leaves long: 0, 4 or 40
    // bytes for the three parameters.
    EXPECT_EQ(5, counting.calls);
    EXPECT_EQ(4 * std::string(GetParam()).size(), size_t(m));
}

// Empty leaves never fill the output, so only the budget ends the work; with text they do.
INSTANTIATE_TEST_SUITE_P(Leaves, TokenFanOutTest, ::testing::Values("", "x", "0123456789"));
} // namespace
