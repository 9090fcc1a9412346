#include "Platform/Crypto/SecureRandom.h"

#include <gtest/gtest.h>

namespace tessary::platform {
namespace {

TEST(SecureRandom, GivesTheCountAskedForAndDiffersBetweenCalls)
{
    auto first = SecureRandom::bytes(32);
    auto second = SecureRandom::bytes(32);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->size(), 32u);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(SecureRandom::bytes(0), std::string());
}

} // namespace
} // namespace tessary::platform
