#include "WordmereEngine/EditDistance.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace wordmere {
namespace {

std::int32_t distance(const std::string& a, const std::string& b, std::int32_t limit)
{
    return optimalStringAlignment(
        std::int32_t(a.size()), std::int32_t(b.size()),
        [&](std::int32_t i, std::int32_t j) { return a[std::size_t(i)] == b[std::size_t(j)]; }, limit);
}

std::int32_t distance(const std::string& a, const std::string& b)
{
    return optimalStringAlignment(std::int32_t(a.size()), std::int32_t(b.size()),
        [&](std::int32_t i, std::int32_t j) { return a[std::size_t(i)] == b[std::size_t(j)]; });
}

TEST(OptimalStringAlignment, AgreesWithTheFullTableWithinItsLimit)
{
    std::mt19937 random(7);
    auto text = [&] {
        std::string result(random() % 13, ' ');
        for (char& c : result) {
            c = "abc"[random() % 3];
        }
        return result;
    };
    for (int round = 0; round < 2000; ++round) {
        const std::string a = text();
        const std::string b = text();
        const std::int32_t full = distance(a, b);
        for (std::int32_t limit = 0; limit <= 4; ++limit) {
            ASSERT_EQ(distance(a, b, limit), std::min(full, limit + 1))
                << a << " / " << b << " within " << limit;
        }
    }
}

TEST(OptimalStringAlignment, CountsATranspositionOnce)
{
    EXPECT_EQ(distance("ca", "abc"), 3);
    EXPECT_EQ(distance("abcd", "bacd"), 1);
    EXPECT_EQ(distance("abcd", "bacd", 0), 1);
    EXPECT_EQ(distance(std::string(100, 'a'), std::string(100, 'a') + "b"), 1)
        << "longer than the stack rows";
}

} // namespace
} // namespace wordmere
