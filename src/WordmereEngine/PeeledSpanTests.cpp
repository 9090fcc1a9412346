#include "WordmereEngine/PeeledSpan.h"
#include "WordmereEngine/UnicodeText.h"

#include <gtest/gtest.h>

namespace wordmere {
namespace {

struct PeelCase {
    const char* text;
    const char* prefix;
    const char* core;
    const char* possessive;
    const char* suffix;
};

TEST(PeeledSpan, SplitsPunctuationCoreAndPossessive)
{
    const PeelCase cases[] = {
        { "(open router)", "(", "open router", "", ")" },
        { "claude's.", "", "claude", "'s", "." },
        { "\"claude\u2019s\"", "\"", "claude", "\u2019s", "\"" },
        { "CLAUDE'S", "", "CLAUDE'S", "", "" },
        { "it's", "", "it", "'s", "" },
        { "chat-gpt!?", "", "chat-gpt", "", "!?" },
        { "--", "--", "", "", "" },
        { "", "", "", "", "" },
        { "¿3 ñu?", "¿", "3 ñu", "", "?" },
    };
    for (const PeelCase& c : cases) {
        const CharacterString text(unicode::fromUtf8(c.text));
        const PeeledSpan span = peel(text, 0, text.size());
        EXPECT_EQ(unicode::toUtf8(text.slice(span.first, span.coreStart)), c.prefix) << c.text;
        EXPECT_EQ(unicode::toUtf8(text.slice(span.coreStart, span.coreEnd)), c.core) << c.text;
        EXPECT_EQ(unicode::toUtf8(text.slice(span.coreEnd, span.possessiveEnd)), c.possessive) << c.text;
        EXPECT_EQ(unicode::toUtf8(text.slice(span.possessiveEnd, span.last)), c.suffix) << c.text;
    }
}

} // namespace
} // namespace wordmere
