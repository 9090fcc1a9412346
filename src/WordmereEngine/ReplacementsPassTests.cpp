#include "WordmereEngine/ReplacementsPass.h"

#include <gtest/gtest.h>

namespace wordmere {
namespace {

ReplacementEntry rule(const char* trigger, const char* expansion, bool enabled = true)
{
    return { trigger, expansion, enabled };
}

struct ReplacementCase {
    const char* text;
    const char* expected;
};

void expectAll(const std::vector<ReplacementEntry>& rules, std::initializer_list<ReplacementCase> cases)
{
    for (const ReplacementCase& c : cases) {
        EXPECT_EQ(ReplacementsPass::apply(c.text, rules), c.expected) << c.text;
    }
}

TEST(ReplacementsPass, IgnoresCaseAndInsertsTheExpansionAsStored)
{
    expectAll({ rule("BTW", "by the way") },
        {
            { "btw it works", "by the way it works" },
            { "Btw it works", "by the way it works" },
            { "BTW. It works", "by the way. It works" },
            { "straße", "straße" },
        });
    expectAll({ rule("Straße", "street") }, { { "STRASSE", "STRASSE" }, { "straße", "street" } });
    expectAll(
        { rule("ÉTÉ", "summer") }, { { "l'été", "l'summer" }, { "l'e\xCC\x81te\xCC\x81", "l'summer" } });
}

TEST(ReplacementsPass, IgnoresSpacesInsideTriggerAndText)
{
    expectAll({ rule("by the way", "X") },
        {
            { "by the way", "X" },
            { "by  the way!", "X!" },
            { "by the\tway", "X" },
            { "bytheway", "X" },
            { "say by the way now", "say X now" },
        });
    expectAll({ rule("btw", "X") }, { { "b t w", "X" }, { "a b t w b", "a X b" } });
}

TEST(ReplacementsPass, NeverMatchesAcrossALineBreak)
{
    expectAll({ rule("by the way", "X") },
        { { "by the\nway", "by the\nway" }, { "by the\r\nway", "by the\r\nway" } });
    expectAll(
        { rule("by\nthe way", "X") }, { { "by\nthe way", "by\nthe way" }, { "bythe way", "bythe way" } });
}

TEST(ReplacementsPass, RequiresWordBoundariesOfLettersAndNumbers)
{
    expectAll({ rule("btw", "X") },
        {
            { "(btw)", "(X)" },
            { "btw,", "X," },
            { "btw.", "X." },
            { "btw2", "btw2" },
            { "xbtw", "xbtw" },
            { "btwx", "btwx" },
            { "ébtw", "ébtw" },
            { "btw_", "X_" },
        });
    // A rejected occurrence hides the one that overlaps it.
    expectAll({ rule("aa", "X") }, { { "aaa", "aaa" }, { "aa aa", "X X" }, { "aa aaa aa", "X aaa aa" } });
}

TEST(ReplacementsPass, IgnoresDisabledAndBlankRules)
{
    expectAll(
        { rule("btw", "X", false), rule(" \t ", "Y"), rule("", "Z") }, { { "btw and  \t", "btw and  \t" } });
    expectAll({}, { { "btw", "btw" } });
    expectAll({ rule("btw", "X") }, { { "", "" } });
    expectAll({ rule(" btw ", "X") }, { { "say btw", "say X" } });
}

TEST(ReplacementsPass, RunsLongerTriggersFirstAndChains)
{
    expectAll({ rule("the", "Y"), rule("by the way", "X") }, { { "by the way the end", "X Y end" } });
    expectAll({ rule("bytheway", "B"), rule("by the way", "S") }, { { "by the way", "S" } });
    expectAll({ rule("brb", "be right bk"), rule("bk", "back") }, { { "brb", "be right back" } });
    // The longer rule has already run when the shorter one writes its trigger.
    expectAll({ rule("bk", "brb now"), rule("brb", "be right back") }, { { "bk", "brb now" } });
    expectAll(
        { rule("ab", "1"), rule("cd", "2"), rule("1", "one"), rule("2", "two") }, { { "ab cd", "one two" } });
}

} // namespace
} // namespace wordmere
