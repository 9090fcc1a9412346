#include "WordmereEngine/Cleanup/WordListReader.h"
#include "WordmereEngine/Cleanup/WordLists.h"
#include "WordmereEngine/Cleanup/WordResourceFolder.h"
#include "WordmereEngine/Cleanup/WordResources.h"
#include "WordmereEngine/Cleanup/WordSet.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace wordmere {
namespace {

namespace fs = std::filesystem;

// A folder of its own under the system's temporary folder, removed with everything in it.
class WordResourcesTempFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::temp_directory_path()
            / ("wordmere-words-" + std::to_string(::getpid()) + "-" + test->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path write(const std::string& name, const std::string& bytes) const
    {
        const fs::path file = root_ / name;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

    fs::path root_;
};

std::vector<std::string> wordResourcesWords(const WordSet& set)
{
    std::vector<std::string> words;
    for (std::size_t i = 0; i < set.size(); ++i) {
        words.emplace_back(set.word(i));
    }
    return words;
}

struct WordSetLineCase {
    const char* name;
    std::string text;
    std::vector<std::string> words;
};

TEST(WordSetLines, TrimsLowerCasesSplitsAndCollapses)
{
    const std::vector<WordSetLineCase> cases {
        { "surrounding spaces", "  Apple  \n", { "apple" } },
        { "blank and space-only lines", "\n   \n\t\nword\n\n", { "word" } },
        { "carriage return and line feed", "one\r\ntwo\r\nthree", { "one", "three", "two" } },
        { "line separator and next line", "alpha\u2028beta\u0085gamma\u2029delta\vepsilon\fzeta",
            { "alpha", "beta", "delta", "epsilon", "gamma", "zeta" } },
        { "duplicates in any case", "Word\nword\nWORD\nother\n", { "other", "word" } },
        { "unicode whitespace around", "\u00a0\u3000Möte\u2003\n", { "möte" } },
        { "full lower-case mapping", "\u0130stanbul\nÅSA\n", { "i\u0307stanbul", "åsa" } },
        { "lower-casing grows the last word", "\u0130", { "i\u0307" } },
        { "unsorted input", "zeta\nalpha\nmu\nalpha\n", { "alpha", "mu", "zeta" } },
        { "no final line feed", "b\na", { "a", "b" } },
        { "empty text", "", {} },
    };
    for (const WordSetLineCase& c : cases) {
        const std::optional<WordSet> set = WordSet::fromLines(c.text);
        ASSERT_TRUE(set) << c.name;
        EXPECT_EQ(wordResourcesWords(*set), c.words) << c.name;
        for (const std::string& word : c.words) {
            EXPECT_TRUE(set->contains(word)) << c.name << ": " << word;
        }
    }
}

TEST(WordSetLines, CarriageReturnLineFeedGivesTheSameSetAsLineFeed)
{
    EXPECT_EQ(wordResourcesWords(*WordSet::fromLines("Zebra\r\nant\r\n\r\nMole\r\n")),
        wordResourcesWords(*WordSet::fromLines("Zebra\nant\n\nMole\n")));
}

TEST(WordSetLines, RejectsInvalidUtf8)
{
    for (const std::string& text : { std::string("caf\xe9\n"), std::string("ok\n\xc3"),
             std::string("\xed\xa0\x80\n"), std::string("over\xc0\xaflong\n"), std::string("  \x80  \n") }) {
        EXPECT_FALSE(WordSet::fromLines(text)) << text;
    }
}

TEST(WordSetLines, AnswersOnlyWholeEntries)
{
    const WordSet set = WordSet::of({ "walk", "walker", "ämne", "b" });
    for (const char* word : { "walk", "walker", "ämne", "b" }) {
        EXPECT_TRUE(set.contains(word)) << word;
    }
    for (const char* word : { "", "wal", "walks", "Walk", "amne", "a", "c", "walk\n", "\xff" }) {
        EXPECT_FALSE(set.contains(word)) << word;
    }
    EXPECT_FALSE(WordSet().contains("a"));
    EXPECT_TRUE(WordSet().empty());
}

TEST_F(WordResourcesTempFolder, LoadsAFileAndExplainsAnEmptyOne)
{
    const WordListLoad good = WordListReader::loadLines(write("good.txt", "  Apple  \r\nPear\r\n"));
    EXPECT_EQ(wordResourcesWords(good.words), (std::vector<std::string> { "apple", "pear" }));
    EXPECT_EQ(good.problem, "");

    const fs::path latin1 = write("latin1.txt", "abbek\xe5s\n");
    const WordListLoad undecodable = WordListReader::loadLines(latin1);
    EXPECT_TRUE(undecodable.words.empty());
    EXPECT_EQ(undecodable.problem, latin1.string() + " is not valid UTF-8");

    const WordListLoad missing = WordListReader::loadLines(root_ / "absent.txt");
    EXPECT_TRUE(missing.words.empty());
    EXPECT_EQ(missing.problem, "no file " + (root_ / "absent.txt").string());

    fs::create_directories(root_ / "folder.txt");
    EXPECT_EQ(WordListReader::loadLines(root_ / "folder.txt").problem,
        "no file " + (root_ / "folder.txt").string());
}

TEST_F(WordResourcesTempFolder, TakesTheFirstExistingCandidateInOrder)
{
    const fs::path exe = root_ / "prefix" / "bin";
    const fs::path installed = root_ / "prefix" / "share" / "tessary" / "wordmere";
    const fs::path buildTree = root_ / "build" / "share" / "tessary" / "wordmere";
    const fs::path beside = exe / "wordmere";
    const std::vector<fs::path> candidates = WordResourceFolder::candidates(exe, buildTree);
    EXPECT_EQ(candidates, (std::vector<fs::path> { installed, buildTree, beside }));
    EXPECT_EQ(WordResourceFolder::candidates(std::nullopt, buildTree), std::vector<fs::path> { buildTree });

    EXPECT_EQ(WordResourceFolder::firstExisting(candidates), std::nullopt);
    fs::create_directories(beside);
    EXPECT_EQ(WordResourceFolder::firstExisting(candidates), beside);
    fs::create_directories(buildTree);
    EXPECT_EQ(WordResourceFolder::firstExisting(candidates), buildTree);
    fs::create_directories(installed);
    EXPECT_EQ(WordResourceFolder::firstExisting(candidates), installed);
    fs::remove_all(installed);
    write("prefix/share/tessary/wordmere", "a file, not a folder");
    EXPECT_EQ(WordResourceFolder::firstExisting(candidates), buildTree);
}

TEST_F(WordResourcesTempFolder, ListsOfAFolderAndTheirUnion)
{
    write("lists/words.txt", "Shared\nhouse\n");
    write("lists/common_ml.txt", "shared\nhus\n");
    const WordLists lists(root_ / "lists", { root_ / "lists" });
    EXPECT_EQ(wordResourcesWords(lists.englishWords()), (std::vector<std::string> { "house", "shared" }));
    EXPECT_EQ(wordResourcesWords(lists.commonML()), (std::vector<std::string> { "hus", "shared" }));
    for (const char* word : { "house", "hus", "shared" }) {
        EXPECT_TRUE(lists.protectionUnion().contains(word)) << word;
    }
    EXPECT_FALSE(lists.protectionUnion().contains("huset"));
    EXPECT_EQ(lists.diagnostics(),
        (std::vector<WordListDiagnostic> { { "words", (root_ / "lists/words.txt").string(), 2, "" },
            { "common_ml", (root_ / "lists/common_ml.txt").string(), 2, "" } }));
}

TEST_F(WordResourcesTempFolder, WithoutCommonWordsTheUnionIsTheEnglishSet)
{
    write("lists/words.txt", "house\n");
    const WordLists lists(root_ / "lists", {});
    EXPECT_TRUE(lists.commonML().empty());
    EXPECT_TRUE(lists.protectionUnion().contains("house"));
    EXPECT_FALSE(lists.protectionUnion().empty());
    EXPECT_EQ(lists.diagnostics()[1].message(),
        "common_ml: empty: no file " + (root_ / "lists/common_ml.txt").string());
}

TEST_F(WordResourcesTempFolder, NoFolderGivesEmptySetsAndSaysWhere)
{
    const std::vector<fs::path> searched = WordResourceFolder::candidates(root_ / "bin", root_ / "build");
    const WordLists lists(WordResourceFolder::firstExisting(searched), searched);
    EXPECT_TRUE(lists.englishWords().empty());
    EXPECT_TRUE(lists.commonML().empty());
    EXPECT_TRUE(lists.protectionUnion().empty());
    EXPECT_FALSE(lists.protectionUnion().contains("the"));
    const std::string looked = "no word list folder (looked in " + (root_ / "share/tessary/wordmere").string()
        + ", " + (root_ / "build").string() + ", " + (root_ / "bin/wordmere").string() + ")";
    EXPECT_EQ(lists.diagnostics(),
        (std::vector<WordListDiagnostic> { { "words", "", 0, looked }, { "common_ml", "", 0, looked } }));
    EXPECT_EQ(lists.diagnostics()[0].message(), "words: empty: " + looked);
}

TEST(WordResourcesShipped, ListsComeFromTheDebianWordLists)
{
    for (const WordListDiagnostic& diagnostic : WordResources::diagnostics()) {
        EXPECT_EQ(diagnostic.problem, "") << diagnostic.message();
        EXPECT_GT(diagnostic.count, 100000u) << diagnostic.message();
    }
    const WordSet& english = WordResources::englishWords();
    EXPECT_TRUE(english.contains("quarterly"));
    EXPECT_TRUE(english.contains("the"));
    EXPECT_FALSE(english.contains("quartely"));
    EXPECT_FALSE(english.contains("smith's"));
    const WordLookup& protection = WordResources::protectionUnion();
    for (const char* word : { "quarterly", "båt", "später", "spater", "möte", "mote", "señor", "senor" }) {
        EXPECT_TRUE(protection.contains(word)) << word;
    }
    EXPECT_FALSE(protection.contains("velmura"));
}

TEST(WordResourcesShipped, ServeEightThreadsAtOnce)
{
    std::atomic<int> wrong = 0;
    std::vector<const WordSet*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < seen.size(); ++t) {
        threads.emplace_back([&, t] {
            seen[t] = &WordResources::englishWords();
            if (!WordResources::protectionUnion().contains("quarterly")
                || !WordResources::protectionUnion().contains("spater")) {
                ++wrong;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong, 0);
    for (const WordSet* set : seen) {
        EXPECT_EQ(set, &WordResources::englishWords());
    }
}

} // namespace
} // namespace wordmere
