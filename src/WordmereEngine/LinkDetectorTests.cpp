#include "WordmereEngine/LinkDetector.h"
#include "WordmereEngine/ProtectedRanges.h"
#include "WordmereEngine/UnicodeText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace wordmere {
namespace {

std::vector<std::string> found(const std::vector<Utf16Range>& ranges, const icu::UnicodeString& text)
{
    std::vector<std::string> result;
    for (const Utf16Range& range : ranges) {
        result.push_back(unicode::toUtf8(icu::UnicodeString(text, range.start, range.length())));
    }
    return result;
}

std::vector<std::string> links(const char* text)
{
    const icu::UnicodeString string = unicode::fromUtf8(text);
    return found(LinkDetector().links(string), string);
}

std::vector<std::string> protectedTokens(const char* text)
{
    const icu::UnicodeString string = unicode::fromUtf8(text);
    return found(protectedRanges(string), string);
}

struct LinkCase {
    const char* text;
    std::vector<std::string> links;
};

TEST(LinkDetector, FindsTheFourKindsOfLink)
{
    const LinkCase cases[] = {
        { "see https://example.com/a?b=1#c now", { "https://example.com/a?b=1#c" } },
        { "HTTP://EXAMPLE.COM", { "HTTP://EXAMPLE.COM" } },
        { "open app+x://open/thing", { "app+x://open/thing" } },
        { "ftp://files.example.org.", { "ftp://files.example.org" } },
        { "write mailto:ana@example.com!", { "mailto:ana@example.com" } },
        { "go to www.example.net/path, then", { "www.example.net/path" } },
        { "example.com", { "example.com" } },
        { "docs.example.io:8080/x?y=1", { "docs.example.io:8080/x?y=1" } },
        { "(see example.org)", { "example.org" } },
        { "see [example.org/a_(b)]", { "example.org/a_(b)" } },
        { "<https://example.com>", { "https://example.com" } },
        { "\"https://example.com\"", { "https://example.com" } },
        { "münchen.de", { "münchen.de" } },
        { "a.b and c.d", {} },
        { "example.community", {} },
        { "readme.txt", {} },
        { "no links here.", {} },
        { "", {} },
    };
    for (const LinkCase& c : cases) {
        EXPECT_EQ(links(c.text), c.links) << c.text;
    }
}

TEST(ProtectedRanges, CoversTechnicalTokensAndLinks)
{
    const LinkCase cases[] = {
        { "a ```fenced\ncode``` b", { "```fenced\ncode```" } },
        { "a ```open to the end", { "```open to the end" } },
        { "a ~~~x~~~ b", { "~~~x~~~" } },
        { "inline `code here` and `open\nnext", { "`code here`", "`open" } },
        { "mail ana@example.com now", { "ana@example.com" } },
        { "paths ~/notes /usr/bin ../up ./here C:\\Users D:/x",
            { "~/notes", "/usr/bin", "../up", "./here", "C:\\Users", "D:/x" } },
        { "file config.yaml and obj.member.call", { "config.yaml", "obj.member.call" } },
        { "the snake_case name", { "snake_case" } },
        { "call run(a, b) now", { "run(a, b)" } },
        { "v2.1.0 and 3,000 and 42% and 1.5x", { "v2.1.0", "3,000", "42", "1.5x" } },
        { "https://example.com/path done", { "https://example.com/path" } },
        { "plain words only", {} },
    };
    for (const LinkCase& c : cases) {
        EXPECT_EQ(protectedTokens(c.text), c.links) << c.text;
    }
}

TEST(ProtectedRanges, MergesOverlappingAndTouchingRanges)
{
    EXPECT_EQ(
        protectedTokens("see www.example.com/a_b today"), std::vector<std::string> { "www.example.com/a_b" });
    EXPECT_EQ(protectedTokens("f(x)g(y)"), std::vector<std::string> { "f(x)g(y)" });
    EXPECT_EQ(protectedTokens("x_y.z"), std::vector<std::string> { "x_y.z" });
}

} // namespace
} // namespace wordmere
