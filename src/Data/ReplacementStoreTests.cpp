#include "Data/ListStoreTestFixture.h"
#include "Data/ReplacementStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using wordmere::ReplacementEntry;

class ReplacementStoreTest : public testing::ListStoreTest {
protected:
    std::unique_ptr<ReplacementStore> makeStore()
    {
        return std::make_unique<ReplacementStore>(environment());
    }
    std::filesystem::path replacements() const { return dataFile("replacements.json"); }

    static ReplacementRow rule(std::string trigger, std::string expansion, bool enabled = true)
    {
        ReplacementRow made;
        made.trigger = std::move(trigger);
        made.expansion = std::move(expansion);
        made.enabled = enabled;
        return made;
    }
};

TEST_F(ReplacementStoreTest, RulesFlushedAtQuitReloadFieldByField)
{
    auto store = makeStore();
    auto signature = rule("my sig", "Best,\nAna");
    auto off = rule("brb", "be right back", false);
    store->setRows({ signature, off });
    store->flushPendingSave();
    store.reset();

    newRun();
    EXPECT_THAT(makeStore()->rows(), ::testing::ElementsAre(signature, off));
    auto saved = document(replacements());
    ASSERT_EQ(saved.size(), 2u);
    std::vector<std::string> keys;
    for (const auto& [key, value] : saved[0].items()) {
        keys.push_back(key);
    }
    EXPECT_THAT(keys, ::testing::ElementsAre("enabled", "expansion", "id", "trigger"));
}

TEST_F(ReplacementStoreTest, EngineEntriesKeepOrderAndDisabledRules)
{
    auto store = makeStore();
    EXPECT_TRUE(store->engineEntries().empty());
    store->setRows({ rule("a", "alpha"), rule("b", "beta", false) });
    EXPECT_THAT(store->engineEntries(),
        ::testing::ElementsAre(
            ReplacementEntry { "a", "alpha", true }, ReplacementEntry { "b", "beta", false }));
}

TEST_F(ReplacementStoreTest, TwoChangesWithinTheDelayWriteTheLaterList)
{
    auto store = makeStore();
    store->setRows({ rule("a", "alpha") });
    advance(300ms);
    store->setRows({ rule("a", "alpha"), rule("b", "beta") });
    advance(400ms);
    EXPECT_EQ(writes("replacements.json"), 1);
    EXPECT_EQ(document(replacements()).size(), 2u);
}

TEST_F(ReplacementStoreTest, RemovingTheLastRuleWritesAnEmptyList)
{
    auto store = makeStore();
    auto only = rule("a", "alpha");
    store->setRows({ only });
    store->flushPendingSave();
    store->remove(only.id);
    store->flushPendingSave();
    EXPECT_EQ(document(replacements()), nlohmann::json::array());
}

TEST_F(ReplacementStoreTest, AnEmptyAssignmentIsRefusedAndALaterListSaves)
{
    auto store = makeStore();
    store->setRows({ rule("a", "alpha") });
    store->flushPendingSave();
    store->setRows({});
    store->flushPendingSave();
    EXPECT_EQ(document(replacements()).size(), 1u);
    EXPECT_EQ(
        logs->count("wordmere ReplacementStore: refused empty overwrite of populated replacements.json"), 1u);
    store->setRows({ rule("b", "beta"), rule("c", "gamma") });
    store->flushPendingSave();
    EXPECT_EQ(document(replacements()).size(), 2u);
}

TEST_F(ReplacementStoreTest, HandEditedFiles)
{
    struct Row {
        const char* name;
        const char* json;
        std::optional<bool> enabled; // none: the whole file is unreadable
    };
    const Row rows[] = {
        { "complete",
            R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","trigger":"a","expansion":"b","enabled":false}])",
            false },
        { "no enabled", R"([{"trigger":"a","expansion":"b"}])", true },
        { "string enabled", R"([{"trigger":"a","expansion":"b","enabled":"no"}])", true },
        { "unknown key", R"([{"trigger":"a","expansion":"b","enabled":false,"note":1}])", false },
        { "no trigger", R"([{"trigger":"a","expansion":"b"},{"expansion":"b"}])", std::nullopt },
        { "numeric expansion", R"([{"trigger":"a","expansion":2}])", std::nullopt },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(storeFiles.dataFolder());
        writePlain(replacements(), row.json);
        auto store = makeStore();
        EXPECT_EQ(storeFiles.files().corruptSiblings(replacements()).size(), row.enabled ? 0u : 1u);
        if (!row.enabled) {
            EXPECT_TRUE(store->rows().empty());
            continue;
        }
        ASSERT_FALSE(store->rows().empty());
        EXPECT_EQ(store->rows()[0].trigger, "a");
        EXPECT_EQ(store->rows()[0].enabled, *row.enabled);
    }
}

} // namespace
} // namespace tessary
