#include "Polish/PrefixStates.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

// A layer cache that only counts its positions.
class PrefixStatesTestCache final : public KVCache {
public:
    explicit PrefixStatesTestCache(int length)
        : length_(length)
    {
    }
    int length() const override { return length_; }
    std::shared_ptr<KVCache> copy() const override
    {
        return std::make_shared<PrefixStatesTestCache>(length_);
    }
    void extend(int positions) { length_ += positions; }

private:
    int length_;
};

KVCacheSet prefixStatesTestCaches(int length)
{
    return { std::make_shared<PrefixStatesTestCache>(length),
        std::make_shared<PrefixStatesTestCache>(length) };
}

TEST(PrefixStatesTest, FindsAnEntryOnlyUnderItsKeyAndExactIds)
{
    PrefixStates store;
    store.insert("a", { 1, 2, 3 }, prefixStatesTestCaches(3));

    EXPECT_TRUE(store.contains("a", { 1, 2, 3 }));
    EXPECT_FALSE(store.contains("a", { 1, 2 }));
    EXPECT_FALSE(store.contains("a", { 1, 2, 4 }));
    EXPECT_FALSE(store.contains("b", { 1, 2, 3 }));
    EXPECT_TRUE(store.snapshot("a", { 1, 2, 3 }).has_value());
    EXPECT_FALSE(store.snapshot("a", { 1, 2, 3, 4 }).has_value());
    EXPECT_FALSE(store.snapshot("b", { 1, 2, 3 }).has_value());
}

TEST(PrefixStatesTest, ASnapshotIsACopyOfEveryLayer)
{
    PrefixStates store;
    auto stored = prefixStatesTestCaches(5);
    store.insert("a", { 1 }, stored);

    auto snapshot = store.snapshot("a", { 1 });
    ASSERT_TRUE(snapshot);
    ASSERT_EQ(snapshot->size(), 2u);
    for (std::size_t layer = 0; layer < snapshot->size(); ++layer) {
        EXPECT_NE((*snapshot)[layer], stored[layer]);
        EXPECT_EQ((*snapshot)[layer]->length(), 5);
        std::static_pointer_cast<PrefixStatesTestCache>((*snapshot)[layer])->extend(7);
    }

    auto again = store.snapshot("a", { 1 });
    ASSERT_TRUE(again);
    for (const auto& layer : *again) {
        EXPECT_EQ(layer->length(), 5);
    }
    EXPECT_EQ(stored[0]->length(), 5);
}

TEST(PrefixStatesTest, AFifthKeyEvictsTheFirstInsertedEvenWhenItWasJustUsed)
{
    PrefixStates store;
    for (const std::string key : { "a", "b", "c", "d" }) {
        store.insert(key, { 1 }, prefixStatesTestCaches(1));
    }
    ASSERT_TRUE(store.snapshot("a", { 1 }));
    ASSERT_TRUE(store.contains("a", { 1 }));

    store.insert("e", { 1 }, prefixStatesTestCaches(1));

    EXPECT_EQ(store.keys(), (std::vector<std::string> { "b", "c", "d", "e" }));
    EXPECT_FALSE(store.contains("a", { 1 }));
    EXPECT_TRUE(store.contains("e", { 1 }));
}

TEST(PrefixStatesTest, ReplacingAKeyKeepsItsPlace)
{
    PrefixStates store;
    for (const std::string key : { "a", "b", "c", "d" }) {
        store.insert(key, { 1 }, prefixStatesTestCaches(1));
    }
    store.insert("a", { 2, 3 }, prefixStatesTestCaches(2));

    EXPECT_EQ(store.keys(), (std::vector<std::string> { "a", "b", "c", "d" }));
    EXPECT_FALSE(store.contains("a", { 1 }));
    EXPECT_EQ(store.snapshot("a", { 2, 3 }).value().at(0)->length(), 2);

    store.insert("e", { 1 }, prefixStatesTestCaches(1));
    EXPECT_EQ(store.keys(), (std::vector<std::string> { "b", "c", "d", "e" }));
}

} // namespace
} // namespace tessary
