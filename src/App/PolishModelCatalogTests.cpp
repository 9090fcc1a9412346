#include "App/PolishModelCatalog.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

TEST(PolishModelCatalogTest, OffersOnlyTheFourBillionTier)
{
    auto available = PolishModelCatalog::available();
    ASSERT_EQ(available.size(), 1u);
    EXPECT_EQ(available[0].id, "qwen4b");
    EXPECT_EQ(available[0].name, "D1 Azu");
    EXPECT_EQ(available[0].blurb, "Fine-tuned 4 billion parameter model");
    EXPECT_DOUBLE_EQ(available[0].diskGB, 2.161);
    EXPECT_EQ(available[0], PolishModelCatalog::registered()[1]);
    EXPECT_EQ(PolishModelCatalog::availableIDs(), std::vector<std::string> { "qwen4b" });
}

TEST(PolishModelCatalogTest, RegistersBothTiersInOrder)
{
    const auto& registered = PolishModelCatalog::registered();
    ASSERT_EQ(registered.size(), 2u);
    EXPECT_EQ(registered[0].id, "qwen2b");
    EXPECT_EQ(registered[0].name, "N1 Flash");
    EXPECT_EQ(registered[0].blurb, "Fine-tuned 2 billion parameter model");
    EXPECT_DOUBLE_EQ(registered[0].diskGB, 0.965);
    EXPECT_EQ(registered[1].id, "qwen4b");
    EXPECT_NE(registered[0].modelID, registered[1].modelID);
}

TEST(PolishModelCatalogTest, AvailabilityComparesExactly)
{
    struct Case {
        std::string id;
        bool available;
    };
    const Case cases[] = {
        { "qwen4b", true },
        { "qwen2b", false },
        { "QWEN4B", false },
        { "qwen4b ", false },
        { "", false },
        { "llama", false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PolishModelCatalog::isAvailable(c.id), c.available) << c.id;
    }
}

} // namespace
} // namespace tessary
