#include "Polish/ResidencyBudget.h"

#include <algorithm>

namespace tessary {

std::uint64_t residencyBudget(std::uint64_t physicalMemory, std::uint64_t workingSet)
{
    constexpr std::uint64_t gib = 1ull << 30;
    constexpr std::uint64_t minimumMemory = 8 * gib;
    constexpr std::uint64_t maximumWorkingSet = (1ull << 63) - 1;
    if (physicalMemory < minimumMemory) {
        return 0;
    }
    auto a = workingSet == 0 ? physicalMemory / 4 : std::min(workingSet, maximumWorkingSet) / 2;
    auto b = physicalMemory / 4;
    auto c = 2 * gib + std::min((physicalMemory - minimumMemory) / 16, gib);
    return std::min({ a, b, c });
}

} // namespace tessary
