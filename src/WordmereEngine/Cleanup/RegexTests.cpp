#include "WordmereEngine/Cleanup/Regex.h"
#include "WordmereEngine/Cleanup/RegexTemplate.h"
#include "WordmereEngine/Cleanup/Utf8Texts.h"
#include "WordmereEngine/UnicodeText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wordmere {
namespace {

using namespace utf8_texts;

// A text on which a backtracking loop runs out of the matcher's stack.
icu::UnicodeString stackExhaustingText()
{
    return icu::UnicodeString(400000, U'a', 400000);
}

TEST(Regex, ReportsAPatternThatDoesNotCompile)
{
    EXPECT_FALSE(Regex::compile(u"(a"));
    EXPECT_FALSE(Regex::compile(u"[a-"));
    EXPECT_FALSE(Regex::compile(u"a{2,1}"));
    ASSERT_TRUE(Regex::compile(u"(a)+"));
    EXPECT_EQ(unicode::toUtf8(Regex::compile(u"(a)+")->pattern()), "(a)+");
}

TEST(Regex, GivesAGroupThatDidNotTakePartAsEmpty)
{
    const auto matches = Regex::compile(u"(a)|(b)")->allMatches(u"b");
    ASSERT_TRUE(matches);
    ASSERT_EQ(matches->size(), 1u);
    const RegexMatch& match = matches->front();
    EXPECT_EQ(match.groupCount(), 2);
    EXPECT_EQ(utf8(match.groups()), (std::vector<std::string> { "b", "", "b" }));
    EXPECT_FALSE(match.groupRange(1));
    EXPECT_EQ(match.groupRange(2), (Utf16Range { 0, 1 }));
    EXPECT_EQ(unicode::toUtf8(match.group(3)), "");
    EXPECT_EQ(unicode::toUtf8(match.group(-1)), "");
}

TEST(Regex, ReadsNamedGroups)
{
    const auto matches
        = Regex::compile(u"(?<hours>\\d+):(?<minutes>\\d\\d)(?<seconds>:\\d\\d)?")->allMatches(u"at 9:45");
    ASSERT_TRUE(matches);
    ASSERT_EQ(matches->size(), 1u);
    EXPECT_EQ(unicode::toUtf8(matches->front().group(u"hours")), "9");
    EXPECT_EQ(unicode::toUtf8(matches->front().group(u"minutes")), "45");
    EXPECT_EQ(unicode::toUtf8(matches->front().group(u"seconds")), "");
    EXPECT_EQ(unicode::toUtf8(matches->front().group(u"days")), "");
}

TEST(Regex, FindsEveryMatchInUtf16UnitsAfterEmojiAndAccents)
{
    const auto matches = Regex::compile(u"x+")->allMatches(u("🙂x é xx"));
    ASSERT_TRUE(matches);
    ASSERT_EQ(matches->size(), 2u);
    EXPECT_EQ((*matches)[0].range(), (Utf16Range { 2, 3 }));
    EXPECT_EQ((*matches)[1].range(), (Utf16Range { 6, 8 }));
    EXPECT_EQ(unicode::toUtf8((*matches)[1].text()), "xx");
}

TEST(Regex, FirstMatchGivesNoneOrOne)
{
    const std::optional<Regex> regex = Regex::compile(u"\\d");
    const auto none = regex->firstMatch(u"no digits");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    const auto first = regex->firstMatch(u"1 2 3");
    ASSERT_TRUE(first);
    ASSERT_EQ(first->size(), 1u);
    EXPECT_EQ(first->front().range(), (Utf16Range { 0, 1 }));
}

TEST(Regex, MatchesRegardlessOfCaseOnlyWhenAsked)
{
    EXPECT_TRUE(Regex::compile(u"new line")->allMatches(u"New Line")->empty());
    EXPECT_EQ(
        Regex::compile(u"new line", RegexOptions::caseInsensitive)->allMatches(u"New Line")->size(), 1u);
}

TEST(Regex, ReportsAMatcherThatRunsOutOfStack)
{
    const std::optional<Regex> regex = Regex::compile(u"^(a|b)*c");
    ASSERT_TRUE(regex);
    EXPECT_FALSE(regex->allMatches(stackExhaustingText()));
    EXPECT_FALSE(regex->firstMatch(stackExhaustingText()));
}

TEST(Regex, EscapedPatternMatchesTheTextItself)
{
    const std::string texts[] = { "a.b", ".*+?()[]{}|^$\\/-", "#&!\"'<>=:,;~`@%_", "é", "🙂", "C++ (v2) $5",
        "\\Q\\E", "new line", "a\tb" };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const std::optional<Regex> regex = Regex::compile(Regex::escapedPattern(u(text)));
        ASSERT_TRUE(regex);
        const icu::UnicodeString haystack = u("<" + text + "> " + text);
        const auto matches = regex->allMatches(haystack);
        ASSERT_TRUE(matches);
        ASSERT_EQ(matches->size(), 2u);
        EXPECT_EQ(unicode::toUtf8(matches->front().text()), text);
        EXPECT_EQ(matches->front().range().start, 1);
    }
    EXPECT_TRUE(Regex::compile(Regex::escapedPattern(u"a.b"))->allMatches(u"axb")->empty());
    EXPECT_TRUE(Regex::compile(Regex::escapedPattern(u"(x)"))->allMatches(u"x")->empty());
}

class RegexTemplate : public testing::Test {
protected:
    static std::string expanded(
        const char16_t* pattern, const std::string& text, const std::string& replacement)
    {
        const auto matches = Regex::compile(pattern)->firstMatch(u(text));
        EXPECT_EQ(matches->size(), 1u);
        return unicode::toUtf8(expandTemplate(matches->front(), u(replacement)));
    }
};

TEST_F(RegexTemplate, ExpandsGroupReferences)
{
    struct Case {
        const char16_t* pattern;
        std::string text;
        std::string replacement;
        std::string expected;
    };
    const Case cases[] = {
        { u"(\\d) oh (\\d)", "3 oh 5", "${1}0${2}", "305" },
        { u"(\\d) oh (\\d)", "3 oh 5", "$1$2", "35" },
        { u"(a)", "a", "$12", "a2" },
        { u"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)", "abcdefghijkl", "$12|$11|$1", "l|k|a" },
        { u"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)", "abcdefghijkl", "$13", "a3" },
        { u"(a)", "a", "$0$0", "aa" },
        { u"(a)", "a", "$2|${2}|${12}", "||" },
        { u"(a)|(b)", "b", "[$1][$2]", "[][b]" },
        { u"(a)", "a", "\\$1", "$1" },
        { u"(a)", "a", "\\\\$1", "\\a" },
        { u"(a)", "a", "\\x", "x" },
        { u"(a)", "a", "end\\", "end\\" },
        { u"(a)", "a", "$", "$" },
        { u"(a)", "a", "$x ${x} ${1", "$x ${x} ${1" },
        { u"(a)", "a", "${}", "${}" },
        { u"(é)", "é", "«$1» 🙂", "«é» 🙂" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replacement);
        EXPECT_EQ(expanded(c.pattern, c.text, c.replacement), c.expected);
    }
}

TEST_F(RegexTemplate, EscapedTemplateGivesTheTextLiterally)
{
    const std::string terms[] = { "US$ 5", "C:\\path\\$1", "${1}", "plain", "\\" };
    for (const std::string& term : terms) {
        SCOPED_TRACE(term);
        EXPECT_EQ(expanded(u"(x)", "x", unicode::toUtf8(Regex::escapedTemplate(u(term)))), term);
    }
}

} // namespace
} // namespace wordmere
