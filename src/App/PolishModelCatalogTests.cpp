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
}

TEST(PolishModelCatalogTest, KnowsTheTwoBillionTierWithoutOfferingIt)
{
    ASSERT_EQ(PolishModelCatalog::registered().size(), 2u);
    EXPECT_EQ(PolishModelCatalog::registered()[0].id, "qwen2b");
    EXPECT_EQ(PolishModelCatalog::registered()[0].name, "N1 Flash");
    EXPECT_FALSE(PolishModelCatalog::isAvailable("qwen2b"));
}

TEST(PolishModelCatalogTest, AvailabilityComparesExactly)
{
    EXPECT_TRUE(PolishModelCatalog::isAvailable("qwen4b"));
    EXPECT_FALSE(PolishModelCatalog::isAvailable("QWEN4B"));
    EXPECT_FALSE(PolishModelCatalog::isAvailable("qwen4b "));
    EXPECT_FALSE(PolishModelCatalog::isAvailable(""));
}

} // namespace
} // namespace tessary
