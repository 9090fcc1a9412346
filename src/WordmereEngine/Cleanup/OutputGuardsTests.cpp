#include "WordmereEngine/Cleanup/OutputGuards.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace wordmere {
namespace {

constexpr const char* guardsFallback = "the fallback\t text ";

GuardResult guarded(const std::string& input, const std::string& output, const char* lang = "en",
    CleanupLevel cleanup = CleanupLevel::medium, TextStyle style = TextStyle::casual)
{
    return OutputGuards::applyGuards(
        input, output, TextCategory::other, style, guardsFallback, cleanup, lang);
}

GuardResult fellBack(const std::string& tag)
{
    return { guardsFallback, { tag } };
}

GuardResult accepted(const std::string& text, std::vector<std::string> tags = {})
{
    return { text, std::move(tags) };
}

std::string words(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += (i == 0 ? "" : " ") + std::string("word");
    }
    return text;
}

TEST(OutputGuards, EnglishChecksFallBackWithTheirTags)
{
    struct Case {
        const char* name;
        std::string input;
        std::string output;
        GuardResult expected;
    };
    const Case cases[] = {
        { "money in the input allows a sign", "it costs five bucks", "It costs $5", accepted("It costs $5") },
        { "sign without money", "send the report", "send the $ report", fellBack("currency_fallback") },
        { "euro sign without money", "send the report", "send the € report", fellBack("currency_fallback") },
        { "invented numbers", "meet me at the office", "meet me at 42 and 7 the office",
            fellBack("number_fallback:42,7") },
        { "dropped negation", "I don't need it", "I need it", fellBack("polarity_fallback:need") },
        { "added negation", "we need the report", "we don't need the report",
            fellBack("polarity_fallback:need") },
        { "typographic apostrophe is no negation", "I don\u2019t need it", "I need it",
            accepted("I need it") },
        { "negation three tokens away", "not at all do we need it", "we need it", accepted("we need it") },
        { "first watched word in watch order", "ship no go", "ship go", fellBack("polarity_fallback:go") },
        { "fence", "list the files", "```ls```", fellBack("fence_fallback") },
        { "fence in the input too", "type ``` then ls", "type ``` then ls", accepted("type ``` then ls") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(guarded(c.input, c.output), c.expected);
    }
}

TEST(OutputGuards, TruncationDependsOnLengthLevelAndCue)
{
    const std::string cue = "scratch that " + words(10);
    struct Case {
        std::string input;
        int outputWords;
        CleanupLevel cleanup;
        bool fallsBack;
    };
    const Case cases[] = {
        { words(11), 1, CleanupLevel::light, false },
        { words(12), 7, CleanupLevel::light, true },
        { words(12), 8, CleanupLevel::light, false },
        { cue, 3, CleanupLevel::light, true },
        { cue, 4, CleanupLevel::light, false },
        { words(12), 4, CleanupLevel::medium, true },
        { words(12), 5, CleanupLevel::medium, false },
        { cue, 1, CleanupLevel::medium, false },
        { words(12), 1, CleanupLevel::off, false },
        { words(12), 1, CleanupLevel::high, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input + " / " + std::to_string(c.outputWords));
        EXPECT_EQ(OutputGuards::truncationSuspect(c.input, words(c.outputWords), c.cleanup), c.fallsBack);
    }
    EXPECT_EQ(guarded(words(12), words(7), "en", CleanupLevel::light), fellBack("truncation_fallback"));
    // Line breaks and tabs do not separate words in this count.
    EXPECT_FALSE(
        OutputGuards::truncationSuspect("a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl", "a", CleanupLevel::light));
}

TEST(OutputGuards, EmptyAnswerToARealInputIsLostText)
{
    for (const char* lang : { "en", "de", "" }) {
        for (CleanupLevel cleanup :
            { CleanupLevel::off, CleanupLevel::light, CleanupLevel::medium, CleanupLevel::high }) {
            SCOPED_TRACE(lang);
            EXPECT_EQ(guarded("please send it", "", lang, cleanup), fellBack("truncation_fallback"));
            EXPECT_EQ(guarded("please send it", " \n", lang, cleanup), fellBack("truncation_fallback"));
        }
    }
    EXPECT_EQ(guarded(" ", ""), accepted(""));
}

TEST(OutputGuards, RepeatedBlocksCountOnlyWhenTheInputLacksThem)
{
    const std::string six = "we will ship the new build";
    EXPECT_TRUE(OutputGuards::duplicateBlock("ship it", six + " " + six, 6));
    EXPECT_FALSE(OutputGuards::duplicateBlock(six + " and " + six, six + ", " + six, 6));
    EXPECT_FALSE(OutputGuards::duplicateBlock("", "one two three four five", 6));
    EXPECT_FALSE(OutputGuards::duplicateBlock("", "a b c d e a b c d e", 6));
    EXPECT_EQ(guarded("ship it", six + " " + six, "de"), fellBack("duplicate_fallback"));
}

TEST(OutputGuards, NegationMarksTwoTokensEachSide)
{
    const OutputGuards::NegationScan scan = OutputGuards::negatedVerbs("One two NOT three four five");
    EXPECT_EQ(scan.tokens, (std::set<std::string> { "one", "two", "not", "three", "four", "five" }));
    EXPECT_EQ(scan.negated, (std::set<std::string> { "one", "two", "three", "four" }));
    EXPECT_TRUE(OutputGuards::negatedVerbs("not never").negated.contains("not"));
}

TEST(OutputGuards, OtherLanguagesGetOnlyTheNeutralChecks)
{
    struct Case {
        const char* name;
        std::string input;
        std::string output;
        GuardResult expected;
    };
    const Case cases[] = {
        { "long number", "wir treffen uns", "wir treffen uns 1200", fellBack("number_ml_fallback:1200") },
        { "short number", "wir treffen uns", "wir treffen uns 42", accepted("wir treffen uns 42") },
        { "currency", "schick es", "schick es $", accepted("schick es $") },
        { "polarity", "I don't need it", "I need it", accepted("I need it") },
        { "fence", "schick es", "```schick es```", fellBack("fence_fallback") },
        { "bare i", "und i glaube", "und i glaube", accepted("und i glaube") },
        { "near miss", "the quarterly figures", "the quartely figures", accepted("the quartely figures") },
        { "email space", "mail an anna@example.com", "mail an anna@ example.com",
            accepted("mail an anna@example.com", { "email_space_repair" }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(guarded(c.input, c.output, "de", CleanupLevel::light), c.expected);
    }
    EXPECT_EQ(guarded(words(12), "word", "de", CleanupLevel::light), accepted("word"));
}

TEST(OutputGuards, EnglishRepairsRunOnAnAcceptedOutput)
{
    EXPECT_EQ(guarded("and i think so", "and i think so"), accepted("and I think so", { "bare_i" }));
    EXPECT_EQ(guarded("and i think so", "and i think so", "en", CleanupLevel::medium, TextStyle::veryCasual),
        accepted("and i think so"));
    EXPECT_EQ(guarded("on the 21st", "on the 21stst"), accepted("on the 21st", { "ordinal_fix" }));
    EXPECT_EQ(guarded("the quarterly figures", "the quartely figures"),
        accepted("the quarterly figures", { "word_fix:quartely->quarterly" }));
}

TEST(OutputGuards, ApplyIsTheEnglishRunAndCategoryChangesNothing)
{
    const std::string input = "I don't need it, i think";
    for (const std::string& output : { std::string("I need it"), std::string("I don't need it, i think") }) {
        const GuardResult english = guarded(input, output);
        EXPECT_EQ(OutputGuards::apply(input, output, TextCategory::email, TextStyle::casual, guardsFallback,
                      CleanupLevel::medium),
            english.text);
        for (TextCategory category : { TextCategory::personal, TextCategory::code, TextCategory::ai }) {
            EXPECT_EQ(OutputGuards::applyGuards(input, output, category, TextStyle::casual, guardsFallback,
                          CleanupLevel::medium, "en"),
                english);
        }
    }
}

TEST(OutputGuards, AFallbackIsTheArgumentByteForByte)
{
    const std::string fallback = std::string("odd \xff bytes\0 kept  \n", 20);
    const GuardResult result = OutputGuards::applyGuards("send it", "send ```it```", TextCategory::other,
        TextStyle::formal, fallback, CleanupLevel::medium, "en");
    EXPECT_EQ(result.text, fallback);
    EXPECT_EQ(result.tags, std::vector<std::string> { "fence_fallback" });
}

} // namespace
} // namespace wordmere
