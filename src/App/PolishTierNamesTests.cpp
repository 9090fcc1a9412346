#include "App/PolishTierNames.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

TEST(PolishTierNamesTest, NamesKnownTiersAndCapitalisesOthers)
{
    struct Case {
        std::string id;
        std::string name;
    };
    const Case cases[] = {
        { "qwen2b", "N1 Flash" },
        { "qwen4b", "D1 Azu" },
        { "", "Model" },
        { "llama", "Llama" },
        { "Qwen4b", "Qwen4b" },
        { "éclair-1", "Éclair-1" },
        { "9b", "9b" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PolishTierNames::publicName(c.id), c.name) << c.id;
    }
}

TEST(PolishTierNamesTest, ByIDHoldsEveryRegisteredTier)
{
    const std::map<std::string, std::string, std::less<>> expected { { "qwen2b", "N1 Flash" },
        { "qwen4b", "D1 Azu" } };
    EXPECT_EQ(PolishTierNames::byID(), expected);
}

} // namespace
} // namespace tessary
