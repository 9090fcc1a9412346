#include "Data/ListStoreTestFixture.h"
#include "Data/VocabStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <memory>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using platform::KeychainStatus;
using wordmere::VocabWord;

class VocabStoreTest : public testing::ListStoreTest {
protected:
    std::unique_ptr<VocabStore> makeStore() { return std::make_unique<VocabStore>(environment()); }
    std::filesystem::path vocabulary() const { return dataFile("vocabulary.json"); }

    static VocabRow row(std::string word, std::optional<std::int64_t> addedSecond = 0)
    {
        VocabRow made;
        made.word = std::move(word);
        if (addedSecond) {
            made.addedAt = at(*addedSecond);
        }
        return made;
    }

    // Appends rows as the vocabulary page does: the whole list is assigned.
    static void append(VocabStore& store, VocabRow added)
    {
        auto rows = store.rows();
        rows.push_back(std::move(added));
        store.setRows(std::move(rows));
    }
};

TEST_F(VocabStoreTest, RowsFlushedAtQuitReloadFieldByFieldInFileOrder)
{
    auto store = makeStore();
    auto product = row("Tessary", 30);
    auto undated = row("Ana", std::nullopt);
    auto aliased = row("Quarkus", 0);
    aliased.aliases = { "Quarkys" };
    append(*store, product);
    append(*store, undated);
    append(*store, aliased);
    store->flushPendingSave();
    EXPECT_EQ(writes("vocabulary.json"), 1);
    store.reset();

    newRun();
    auto reloaded = makeStore();
    auto expectedAliased = aliased;
    expectedAliased.aliases.clear();
    EXPECT_THAT(reloaded->rows(), ::testing::ElementsAre(product, undated, expectedAliased));
    auto saved = document(vocabulary());
    EXPECT_FALSE(saved[1].contains("addedAt"));
    EXPECT_EQ(saved[0]["addedAt"], "2026-03-05T14:07:39Z");
}

TEST_F(VocabStoreTest, AssignmentsWithinTheDelayCoalesce)
{
    auto store = makeStore();
    append(*store, row("one"));
    advance(200ms);
    append(*store, row("two"));
    advance(399ms);
    EXPECT_EQ(writes("vocabulary.json"), 0);
    advance(1ms);
    EXPECT_EQ(writes("vocabulary.json"), 1);
    EXPECT_EQ(document(vocabulary()).size(), 2u);
}

TEST_F(VocabStoreTest, RemovingTheLastWordWritesAnEmptyList)
{
    auto store = makeStore();
    auto only = row("only");
    append(*store, only);
    store->flushPendingSave();
    store->remove(only.id);
    store->flushPendingSave();
    EXPECT_EQ(document(vocabulary()), nlohmann::json::array());
}

TEST_F(VocabStoreTest, AssigningAnEmptyListOverAPopulatedFileIsRefused)
{
    auto store = makeStore();
    append(*store, row("keep"));
    store->flushPendingSave();
    auto before = readBytes(vocabulary());
    store->setRows({});
    store->flushPendingSave();
    EXPECT_EQ(readBytes(vocabulary()), before);
    EXPECT_EQ(logs->count("wordmere VocabStore: refused empty overwrite of populated vocabulary.json"), 1u);
}

TEST_F(VocabStoreTest, RemovingAnUnknownWordRewritesTheListAndConsumesThePermission)
{
    auto store = makeStore();
    append(*store, row("keep"));
    store->flushPendingSave();
    store->remove(QUuid::createUuid());
    advance(400ms);
    EXPECT_EQ(writes("vocabulary.json"), 2);
    store->setRows({});
    store->flushPendingSave();
    EXPECT_EQ(document(vocabulary()).size(), 1u);
}

TEST_F(VocabStoreTest, VocabWordsArePhoneticTermsWithoutAliases)
{
    auto store = makeStore();
    auto aliased = row("Tessary");
    aliased.aliases = { "Tesary" };
    append(*store, aliased);
    append(*store, row("Ana"));
    EXPECT_THAT(store->vocabWords(),
        ::testing::ElementsAre(VocabWord { "Tessary", {}, VocabWord::Matching::phonetic, {} },
            VocabWord { "Ana", {}, VocabWord::Matching::phonetic, {} }));
    EXPECT_THAT(store->words(), ::testing::ElementsAre("Tessary", "Ana"));
}

TEST_F(VocabStoreTest, HandEditedFiles)
{
    struct Row {
        const char* name;
        const char* json;
        std::size_t rows;
        bool freshID;
        bool dated;
    };
    const Row rows[] = {
        { "complete",
            R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","word":"Ana","addedAt":"2026-03-05T14:07:09Z"}])",
            1, false, true },
        { "no id", R"([{"word":"Ana"},{"word":"Bo"}])", 2, true, false },
        { "numeric id", R"([{"id":7,"word":"Ana"}])", 1, true, false },
        { "bad date", R"([{"word":"Ana","addedAt":"yesterday"}])", 1, true, false },
        { "unknown key", R"([{"word":"Ana","colour":"red"}])", 1, true, false },
        { "no word", R"([{"word":"Ana"},{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF"}])", 0, false, false },
        { "numeric word", R"([{"word":3}])", 0, false, false },
        { "object", R"({"word":"Ana"})", 0, false, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(storeFiles.dataFolder());
        writePlain(vocabulary(), row.json);
        auto store = makeStore();
        ASSERT_EQ(store->rows().size(), row.rows);
        EXPECT_EQ(storeFiles.files().corruptSiblings(vocabulary()).size(), row.rows == 0 ? 1u : 0u);
        if (row.rows > 0) {
            EXPECT_EQ(store->rows()[0].word, "Ana");
            EXPECT_EQ(store->rows()[0].addedAt.has_value(), row.dated);
            EXPECT_EQ(store->rows()[0].id == QUuid("6F9619FF-8B86-D011-B42D-00C04FC964FF"), !row.freshID);
        }
    }
}

TEST_F(VocabStoreTest, FreshIdentifiersReachTheFileOnlyWithTheNextChange)
{
    writePlain(vocabulary(), R"([{"word":"Ana"}])");
    auto store = makeStore();
    auto madeID = store->rows()[0].id;
    store.reset();
    EXPECT_NE(makeStore()->rows()[0].id, madeID);

    store = makeStore();
    madeID = store->rows()[0].id;
    append(*store, row("Bo"));
    store->flushPendingSave();
    store.reset();
    EXPECT_EQ(makeStore()->rows()[0].id, madeID);
}

TEST_F(VocabStoreTest, AgeText)
{
    std::unique_ptr<icu::Locale> saved(icu::Locale::getDefault().clone());
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_US"), status);
    auto now = at(100000);
    struct Row {
        std::optional<std::chrono::seconds> age;
        const char* text;
    };
    const Row rows[] = {
        { std::nullopt, "added earlier" },
        { 30s, "just now" },
        { 89s, "just now" },
        { -3600s, "just now" },
        { 120s, "added 2 min. ago" },
        { 3h, "added 3 hr. ago" },
        { 24h * 2, "added 2 days ago" },
    };
    for (const auto& row : rows) {
        VocabRow made;
        if (row.age) {
            made.addedAt = now - *row.age;
        }
        EXPECT_EQ(made.ageText(now), row.text);
    }
    icu::Locale::setDefault(*saved, status);
}

TEST_F(VocabStoreTest, WordsAddedWhileTheKeyWasMissingJoinTheFileOnceItIsBack)
{
    auto store = makeStore();
    auto earlier = row("Earlier");
    append(*store, earlier);
    store->flushPendingSave();
    store.reset();

    newRun();
    storeFiles.keychain().setOutage(KeychainStatus::locked);
    store = makeStore();
    EXPECT_TRUE(store->rows().empty());
    auto added = row("Added");
    append(*store, added);
    store->flushPendingSave();
    storeFiles.keychain().setOutage(std::nullopt);
    store->remove(added.id);
    store->flushPendingSave();
    EXPECT_THAT(store->rows(), ::testing::ElementsAre(earlier));
    store.reset();

    newRun();
    EXPECT_THAT(makeStore()->rows(), ::testing::ElementsAre(earlier));
}

} // namespace
} // namespace tessary
