#include "Polish/ResidencyBudget.h"

#include <gtest/gtest.h>

#include <limits>

namespace tessary {
namespace {

TEST(ResidencyBudgetTest, BudgetsForSomeMachines)
{
    constexpr std::uint64_t gib = 1ull << 30;
    struct Case {
        std::uint64_t physical;
        std::uint64_t workingSet;
        std::uint64_t budget;
    };
    const Case cases[] = {
        { 8 * gib - 1, 0, 0 },
        { 8 * gib - 1, 12 * gib, 0 },
        { 0, 0, 0 },
        { 8 * gib, 0, 2147483648 },
        { 8 * gib, 4 * gib, 2147483648 },
        { 8 * gib, 2 * gib, 1073741824 },
        { 16 * gib, 12 * gib, 2684354560 },
        { 16 * gib, 4 * gib, 2147483648 },
        { 18 * gib, 0, 2818572288 },
        { 32 * gib, 24 * gib, 3221225472 },
        { 24 * gib, 0, 3221225472 },
        { 64 * gib, 1, 0 },
        { std::numeric_limits<std::uint64_t>::max(), std::numeric_limits<std::uint64_t>::max(), 3221225472 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(residencyBudget(c.physical, c.workingSet), c.budget) << c.physical << " " << c.workingSet;
    }
}

} // namespace
} // namespace tessary
