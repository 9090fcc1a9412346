#include "WordmereEngine/Cleanup/DictionaryWords.h"
#include "WordmereEngine/Cleanup/OutputRepairs.h"
#include "WordmereEngine/Cleanup/WordSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wordmere {
namespace {

struct RepairCase {
    const char* name;
    std::string input;
    std::string output;
    RepairResult expected;
};

// A small English dictionary for the word and garble repairs.
const WordSet& repairFixtureDictionary()
{
    static const WordSet words
        = WordSet::of({ "the", "figures", "walk", "to", "list", "cluster", "thing", "and" });
    return words;
}

TEST(OutputRepairsNames, EnforcesTheInputsProperNouns)
{
    const std::string flight = "We flew to Helsinki on Friday.";
    const std::vector<RepairCase> cases {
        { "case", flight, "We flew to helsinki on Friday.",
            { "We flew to Helsinki on Friday.", { "name_case:helsinki->Helsinki" } } },
        { "spelling", flight, "We flew to Helsinky on Friday.",
            { "We flew to Helsinki on Friday.", { "name_fix:Helsinky->Helsinki" } } },
        { "too far", flight, "We flew to Hilversum on Friday.", { "We flew to Hilversum on Friday.", {} } },
        { "lower-case near miss", flight, "We flew to helsinky on Friday.",
            { "We flew to helsinky on Friday.", {} } },
        { "sentence-initial words", "Helsinki is far. Paris too.", "helsinki is far. paris too.",
            { "helsinki is far. paris too.", {} } },
        { "weekday", "See you on Monday then", "See you on monday then", { "See you on monday then", {} } },
        { "address", "Write to Bob today", "write to bob@mail.com", { "write to bob@mail.com", {} } },
        { "dotted name", "Write to Bob today", "see bob.smith now", { "see bob.smith now", {} } },
        { "after a full stop", "Write to Bob today", "write to bob.",
            { "write to Bob.", { "name_case:bob->Bob" } } },
        { "written in lower case too", "I told Will that we will go", "I told will that we will go",
            { "I told will that we will go", {} } },
        { "two spellings", "Ask Anna and ANNA", "ask anna", { "ask anna", {} } },
        { "other input word", "We met Mark and Marc", "we met Marc and Mark",
            { "we met Marc and Mark", {} } },
        { "no nouns", "we flew there", "we flew there", { "we flew there", {} } },
    };
    for (const RepairCase& c : cases) {
        EXPECT_EQ(OutputGuards::nameRepair(c.input, c.output), c.expected) << c.name;
    }
}

TEST(OutputRepairsWords, MendsNearMissesOfInputWords)
{
    const std::vector<RepairCase> cases {
        { "near miss", "the quarterly figures", "the quartely figures",
            { "the quarterly figures", { "word_fix:quartely->quarterly" } } },
        { "possessive and capital", "the quarterly figures", "Quartely's figures",
            { "Quarterly's figures", { "word_fix:Quartely's->Quarterly's" } } },
        { "three characters", "the old list", "the odl list", { "the odl list", {} } },
        { "acronym", "the api list", "the APIX list", { "the APIX list", {} } },
        { "inflection of a dictionary word", "we walk to the list", "we walked to the list",
            { "we walked to the list", {} } },
        { "every occurrence", "the quarterly figures", "quartely and quartely",
            { "quarterly and quarterly", { "word_fix:quartely->quarterly" } } },
        { "the anagram of two candidates", "a thing and tinge", "a tihng",
            { "a thing", { "word_fix:tihng->thing" } } },
        { "two candidates of the same length", "a tinge and tings", "a tihng", { "a tihng", {} } },
    };
    for (const RepairCase& c : cases) {
        EXPECT_EQ(OutputGuards::wordRepair(c.input, c.output, repairFixtureDictionary()), c.expected)
            << c.name;
    }
}

TEST(OutputRepairsWords, ShippedDictionaryKnowsTheWords)
{
    EXPECT_FALSE(DictionaryWords::shared().words().empty());
    EXPECT_EQ(OutputGuards::wordRepair("the quarterly figures", "the quartely figures"),
        (RepairResult { "the quarterly figures", { "word_fix:quartely->quarterly" } }));
    EXPECT_EQ(
        OutputGuards::wordRepair("we walk home", "we walked home"), (RepairResult { "we walked home", {} }));
}

TEST(OutputRepairsGarbles, ReplacesAGarbleByItsOneLikelyInputWord)
{
    const std::vector<RepairCase> cases {
        { "shared prefix", "the kubernetes cluster", "the kubernets cluster",
            { "the kubernetes cluster", { "garble_fix:kubernets->kubernetes" } } },
        { "capital kept", "the kubernetes cluster", "Kubernets cluster",
            { "Kubernetes cluster", { "garble_fix:Kubernets->Kubernetes" } } },
        { "four characters", "the kube thing", "the kubx thing", { "the kubx thing", {} } },
        { "two candidates", "the planner and planter", "the plannter", { "the plannter", {} } },
        { "apostrophe", "the kubernetes cluster", "kubernet's cluster", { "kubernet's cluster", {} } },
        { "dictionary word", "the kubernetes cluster", "the clusters", { "the clusters", {} } },
    };
    for (const RepairCase& c : cases) {
        EXPECT_EQ(OutputGuards::garbleRepair(c.input, c.output, repairFixtureDictionary()), c.expected)
            << c.name;
    }
}

TEST(OutputRepairsGarbles, EmptyDictionaryChangesNothing)
{
    const WordSet none;
    EXPECT_EQ(OutputGuards::wordRepair("the quarterly figures", "the quartely figures", none),
        (RepairResult { "the quartely figures", {} }));
    EXPECT_EQ(OutputGuards::garbleRepair("the kubernetes cluster", "the kubernets cluster", none),
        (RepairResult { "the kubernets cluster", {} }));
}

TEST(OutputRepairsGarbles, LongWordsAndInvalidTextPassThrough)
{
    const std::string longWord(100000, 'q');
    const std::string text = "the " + longWord + " figures";
    EXPECT_EQ(OutputGuards::wordRepair(text, text, repairFixtureDictionary()), (RepairResult { text, {} }));
    EXPECT_EQ(OutputGuards::garbleRepair(text, "the " + longWord + "x figures", repairFixtureDictionary()),
        (RepairResult { "the " + longWord + " figures", { "garble_fix:" + longWord + "x->" + longWord } }));
    EXPECT_EQ(OutputGuards::nameRepair("We met Anna \xff", "we met anna \xff"),
        (RepairResult { "we met Anna \xef\xbf\xbd", { "name_case:anna->Anna" } }));
}

struct TextRepairCase {
    std::string text;
    RepairResult expected;
};

TEST(OutputRepairsText, BareIOrdinalsAndAddresses)
{
    const std::vector<TextRepairCase> bareI {
        { "i think i'm fine", { "I think I'm fine", { "bare_i" } } },
        { "so do i", { "so do I", { "bare_i" } } },
        { "i, me; i: i!", { "I, me; I: I!", { "bare_i" } } },
        { "wi-fi on my iPhone", { "wi-fi on my iPhone", {} } },
        { "i-pad", { "i-pad", {} } },
    };
    for (const TextRepairCase& c : bareI) {
        EXPECT_EQ(OutputGuards::bareIRepair(c.text), c.expected) << c.text;
    }
    const std::vector<TextRepairCase> ordinals {
        { "the 1stst and 11stst", { "the 1st and 11th", { "ordinal_fix" } } },
        { "103rdrd", { "103rd", { "ordinal_fix" } } },
        { "21stst 2ndth 12thnd 13rdst", { "21st 2nd 12th 13th", { "ordinal_fix" } } },
        { "1234567890123456789012345stst", { "1234567890123456789012345th", { "ordinal_fix" } } },
        { "3rd and 5st", { "3rd and 5st", {} } },
    };
    for (const TextRepairCase& c : ordinals) {
        EXPECT_EQ(OutputGuards::ordinalFix(c.text), c.expected) << c.text;
    }
    const std::vector<TextRepairCase> addresses {
        { "mail anna@ example.com today", { "mail anna@example.com today", { "email_space_repair" } } },
        { "ping the @ team", { "ping the @ team", {} } },
        { "anna@ home", { "anna@ home", {} } },
    };
    for (const TextRepairCase& c : addresses) {
        EXPECT_EQ(OutputGuards::emailSpaceRepair(c.text), c.expected) << c.text;
    }
}

struct RepairDistanceCase {
    std::string a;
    std::string b;
    bool le1;
    bool le2;
};

TEST(OutputRepairsHelpers, DistancesCountCharacters)
{
    const std::vector<RepairDistanceCase> cases {
        { "same", "same", true, true },
        { "walk", "talk", true, true },
        { "walk", "walks", true, true },
        { "walk", "wlak", false, true },
        { "abc", "abcde", false, true },
        { "abc", "abcdef", false, false },
        { "kitten", "sitting", false, false },
        { "", "ab", false, true },
        { "e\u0301\u0302", "a", true, true },
        { "\U0001F468\u200D\U0001F469\u200D\U0001F467x", "yx", true, true },
    };
    for (const RepairDistanceCase& c : cases) {
        EXPECT_EQ(OutputGuards::editLE1(c.a, c.b), c.le1) << c.a << " / " << c.b;
        EXPECT_EQ(OutputGuards::editLE1(c.b, c.a), c.le1) << c.b << " / " << c.a;
        EXPECT_EQ(OutputGuards::editLE2(c.a, c.b), c.le2) << c.a << " / " << c.b;
    }
    EXPECT_EQ(OutputGuards::commonPrefix("kubernetes", "kubernets"), 8);
    EXPECT_EQ(OutputGuards::commonPrefix("e\u0301a", "e\u0301b"), 1);
    EXPECT_EQ(OutputGuards::commonPrefix("e\u0301", "e"), 0);
}

TEST(OutputRepairsHelpers, CapitalsNounsAndInflections)
{
    for (const char* caps : { "NASA", "A1", "I" }) {
        EXPECT_TRUE(OutputGuards::isAllCaps(caps)) << caps;
    }
    for (const char* notCaps : { "1", "", "NaSA", "nasa" }) {
        EXPECT_FALSE(OutputGuards::isAllCaps(notCaps)) << notCaps;
    }
    EXPECT_EQ(OutputGuards::inputProperNouns("Yesterday Anna met Bo and Thanks. Then Oslo called\nKarl left"),
        (std::set<std::string> { "Anna", "Oslo" }));
    const WordSet dictionary = WordSet::of({ "fix", "make", "bus", "bu", "walk" });
    for (const char* word : { "fix", "fixes", "making", "walked", "walking", "walks", "bus" }) {
        EXPECT_TRUE(OutputGuards::inDictInfl(word, dictionary)) << word;
    }
    for (const char* word : { "busy", "fixer", "bud", "wal" }) {
        EXPECT_FALSE(OutputGuards::inDictInfl(word, dictionary)) << word;
    }
    EXPECT_EQ(OutputGuards::splitRegex("a. b! c\nd", "[.!?]\\s+|\\n"),
        (std::vector<std::string> { "a", "b", "c", "d" }));
    EXPECT_EQ(OutputGuards::splitRegex("a(b", "("), std::vector<std::string> { "a(b" });
}

} // namespace
} // namespace wordmere
