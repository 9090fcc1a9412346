#include "WordmereEngine/Cleanup/CanonicalSet.h"
#include "WordmereEngine/Cleanup/CleanupText.h"
#include "WordmereEngine/Cleanup/ParsedNumber.h"
#include "WordmereEngine/Cleanup/Utf8Texts.h"
#include "WordmereEngine/UnicodeText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace wordmere {
namespace {

using namespace utf8_texts;

const std::string decomposedE = "e\xcc\x81"; // e + COMBINING ACUTE ACCENT
const std::string composedE = "\xc3\xa9"; // é

TEST(CleanupText, TrimsUnicodeWhitespaceAndLineBreaksAtBothEnds)
{
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        { "  hello world \n", "hello world" },
        { "\u00a0\u2003\u3000x\u2028\u2029\u0085\r\n\t", "x" },
        { "\u200bzero width stays\u200b", "\u200bzero width stays\u200b" },
        { " a \n b ", "a \n b" },
        { " \n\t ", "" },
        { "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(text::trimmed(std::string_view(c.text)), c.expected);
        EXPECT_EQ(unicode::toUtf8(text::trimmed(u(c.text))), c.expected);
    }
}

TEST(CleanupText, CountsCharactersAsGraphemeClusters)
{
    EXPECT_EQ(text::characterCount(u("")), 0);
    EXPECT_EQ(text::characterCount(u("a" + decomposedE + "🙂\r\n👍🏽")), 5);
    EXPECT_EQ(utf8(text::characters(u("a" + decomposedE + "🇸🇪"))),
        (std::vector<std::string> { "a", decomposedE, "🇸🇪" }));
}

TEST(CleanupText, SplitsWordsAtAnyUnicodeWhitespace)
{
    EXPECT_EQ(utf8(text::whitespaceWords(u(" one,\ttwo\u00a0three\u2003four\nfive. "))),
        (std::vector<std::string> { "one,", "two", "three", "four", "five." }));
    EXPECT_TRUE(text::whitespaceWords(u(" \n ")).empty());
}

TEST(CleanupText, ComparesUnderCanonicalEquivalence)
{
    EXPECT_TRUE(text::canonicallyEqual(u("caf" + composedE), u("caf" + decomposedE)));
    EXPECT_FALSE(text::canonicallyEqual(u("cafe"), u("caf" + composedE)));
    EXPECT_EQ(text::canonicalKey(u("caf" + decomposedE)), u("caf" + composedE));

    CanonicalSet set { u("caf" + composedE), u("naïve") };
    EXPECT_EQ(set.size(), 2u);
    EXPECT_TRUE(set.contains(u("caf" + decomposedE)));
    EXPECT_FALSE(set.insert(u("caf" + decomposedE)));
    EXPECT_TRUE(set.insert(u("cafe")));
    EXPECT_EQ(set.size(), 3u);
    EXPECT_FALSE(CanonicalSet().contains(u("")));
}

TEST(CleanupText, CapitalizesTheFirstCharacterByTheFullCaseMapping)
{
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        { "hello World", "Hello World" },
        { "ßtraße", "SStraße" },
        { decomposedE + "cole",
            "E\xcc\x81"
            "cole" },
        { "ǆemal", "Ǆemal" },
        { "🙂 hi", "🙂 hi" },
        { "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(unicode::toUtf8(text::capitalizedFirst(u(c.text))), c.expected);
    }
}

TEST(ParsedNumber, AcceptsOnlyAWholeNumberInRange)
{
    EXPECT_EQ(parsedNumber<int>("42"), 42);
    EXPECT_EQ(parsedNumber<int>("-7"), -7);
    EXPECT_EQ(parsedNumber<std::int64_t>("9000000000"), 9000000000);
    EXPECT_EQ(parsedNumber<double>("3.25"), 3.25);
    const std::string rejected[] = { "", " 1", "1 ", "+1", "1a", "0x10", "1.5", "99999999999" };
    for (const std::string& text : rejected) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parsedNumber<std::int32_t>(text));
    }
    EXPECT_FALSE(parsedNumber<std::uint8_t>("256"));
    EXPECT_FALSE(parsedNumber<unsigned>("-1"));
    EXPECT_FALSE(parsedNumber<double>("3.25.1"));
    EXPECT_FALSE(parsedNumber<double>("1e999"));
}

} // namespace
} // namespace wordmere
