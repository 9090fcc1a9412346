#include "WordmereEngine/Cleanup/RegexUtil.h"
#include "WordmereEngine/Cleanup/Utf8Texts.h"
#include "WordmereEngine/UnicodeText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wordmere {
namespace {

using namespace utf8_texts;

TEST(RegexUtil, LeavesTheTextUnchangedWhenThePatternDoesNotCompile)
{
    int calls = 0;
    const auto groups = [&](const std::vector<icu::UnicodeString>&) {
        ++calls;
        return icu::UnicodeString(u"X");
    };
    const auto matched = [&](const icu::UnicodeString&) {
        ++calls;
        return icu::UnicodeString(u"X");
    };
    EXPECT_EQ(utf8(RegexUtil::replaceGroups(u"a (b) c", u"(b", RegexOptions::none, groups)), "a (b) c");
    EXPECT_EQ(
        utf8(RegexUtil::replaceFn(u"a (b) c", u"(b", RegexOptions::caseInsensitive, matched)), "a (b) c");
    EXPECT_EQ(utf8(RegexUtil::replaceTemplate(u"a (b) c", u"(b", RegexOptions::none, u"X")), "a (b) c");
    EXPECT_EQ(calls, 0);
}

TEST(RegexUtil, LeavesTheTextUnchangedWhenTheMatcherFails)
{
    // The "x" in front matches before the matcher runs out of stack on the run of "a"s.
    const icu::UnicodeString text = icu::UnicodeString(u"x") + icu::UnicodeString(400000, U'a', 400000);
    int calls = 0;
    const icu::UnicodeString result
        = RegexUtil::replaceFn(text, u"(a|b)*c|x", RegexOptions::none, [&](const icu::UnicodeString&) {
              ++calls;
              return icu::UnicodeString(u"Y");
          });
    EXPECT_EQ(result, text);
    EXPECT_EQ(calls, 0);
}

TEST(RegexUtil, HandsOverEveryGroupWithEmptyOnesForGroupsThatDidNotTakePart)
{
    std::vector<std::vector<std::string>> seen;
    const icu::UnicodeString result = RegexUtil::replaceGroups(
        u"b", u"(a)|(b)", RegexOptions::none, [&](const std::vector<icu::UnicodeString>& groups) {
            seen.emplace_back();
            for (const icu::UnicodeString& group : groups) {
                seen.back().push_back(utf8(group));
            }
            return icu::UnicodeString(u"B");
        });
    EXPECT_EQ(utf8(result), "B");
    EXPECT_EQ(seen, (std::vector<std::vector<std::string>> { { "b", "", "b" } }));
}

TEST(RegexUtil, ReplacementsOfOtherLengthsDoNotDisturbLaterMatches)
{
    const auto digits = [](const icu::UnicodeString& word) {
        return icu::UnicodeString(word == u"one" ? u"1" : word == u"two" ? u"2" : u"three hundred");
    };
    EXPECT_EQ(utf8(RegexUtil::replaceFn(u"one two", u"\\b\\w+\\b", RegexOptions::none, digits)), "1 2");
    EXPECT_EQ(
        utf8(RegexUtil::replaceFn(u"one, 3, two.", u"\\b[a-z]+\\b", RegexOptions::none, digits)), "1, 3, 2.");
    EXPECT_EQ(utf8(RegexUtil::replaceFn(u"x one x", u"\\bx\\b", RegexOptions::none, digits)),
        "three hundred one three hundred");
}

TEST(RegexUtil, ReplacesInPlaceAfterEmojiAndAccentedLetters)
{
    const auto upper = [](const icu::UnicodeString& match) { return unicode::uppercased(match); };
    EXPECT_EQ(utf8(RegexUtil::replaceFn(u("🙂 cat 🙂 cat"), u"cat", RegexOptions::none, upper)),
        "🙂 CAT 🙂 CAT");
    EXPECT_EQ(
        utf8(RegexUtil::replaceFn(u("café au lait"), u"au", RegexOptions::none, upper)), "café AU lait");
    EXPECT_EQ(utf8(RegexUtil::replaceFn(u("é🙂é"), u("é"), RegexOptions::none, upper)), "É🙂É");
}

TEST(RegexUtil, NoTransformSeesTheOutputOfAnother)
{
    std::vector<std::string> seen;
    const icu::UnicodeString result
        = RegexUtil::replaceFn(u"ab ab", u"ab|ba", RegexOptions::none, [&](const icu::UnicodeString& match) {
              seen.push_back(utf8(match));
              return icu::UnicodeString(u"ba");
          });
    EXPECT_EQ(utf8(result), "ba ba");
    EXPECT_EQ(seen, (std::vector<std::string> { "ab", "ab" }));
    EXPECT_EQ(utf8(RegexUtil::replaceFn(u"aaa", u"a", RegexOptions::none,
                  [](const icu::UnicodeString&) { return icu::UnicodeString(u"aa"); })),
        "aaaaaa");
}

TEST(RegexUtil, ReturnsTheSameContentWithoutAMatch)
{
    const icu::UnicodeString text = u("  nothing 🙂 here\n");
    EXPECT_EQ(RegexUtil::replaceGroups(text, u"\\d+", RegexOptions::none,
                  [](const std::vector<icu::UnicodeString>&) { return icu::UnicodeString(u"#"); }),
        text);
}

TEST(RegexUtil, CaseInsensitiveOptionMatchesEveryCase)
{
    const auto mark = [](const icu::UnicodeString&) { return icu::UnicodeString(u"*"); };
    EXPECT_EQ(utf8(RegexUtil::replaceFn(u"Comma COMMA comma", u"comma", RegexOptions::caseInsensitive, mark)),
        "* * *");
    EXPECT_EQ(utf8(RegexUtil::replaceFn(u"Comma COMMA comma", u"comma", RegexOptions::none, mark)),
        "Comma COMMA *");
}

TEST(RegexUtil, ReplaceTemplateExpandsGroupsForEveryMatch)
{
    EXPECT_EQ(utf8(RegexUtil::replaceTemplate(
                  u"3 oh 5 and 7 oh 1", u"(\\d) oh (\\d)", RegexOptions::none, u"${1}0${2}")),
        "305 and 701");
    const icu::UnicodeString term = u"$1 \\ off";
    EXPECT_EQ(utf8(RegexUtil::replaceTemplate(
                  u"fifty off", u"fifty (off)", RegexOptions::none, Regex::escapedTemplate(term))),
        "$1 \\ off");
}

TEST(RegexUtil, ReplaceMatchesGivesRangesAndNamedGroups)
{
    const icu::UnicodeString result = RegexUtil::replaceMatches(
        u"9:45 and 10:05", Regex::compile(u"(?<h>\\d+):(?<m>\\d+)"), [](const RegexMatch& match) {
            return match.group(u"m") + u"/" + match.group(u"h") + u"@"
                + icu::UnicodeString(std::to_string(match.range().start).c_str());
        });
    EXPECT_EQ(utf8(result), "45/9@0 and 05/10@9");
}

} // namespace
} // namespace wordmere
