#include "Foundation/ByteCountLabel.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

struct LabelCase {
    std::int64_t bytes;
    const char* label;
};

TEST(ByteCountLabel, FormatsInDecimalMegabytesAndGigabytes)
{
    const LabelCase cases[] = {
        { 0, "0 MB" },
        { -5, "0 MB" },
        { 49'999, "0 MB" },
        { 50'000, "0.1 MB" },
        { 1'000'000, "1.0 MB" },
        { 483'256'769, "483.3 MB" },
        { 999'949'999, "999.9 MB" },
        { 999'950'000, "1.00 GB" },
        { 1'000'000'000, "1.00 GB" },
        { 1'234'567'890, "1.23 GB" },
        { 1'235'000'000, "1.24 GB" },
        { 12'345'678'901, "12.35 GB" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(byteCountLabel(c.bytes), c.label) << c.bytes;
    }
}

} // namespace
} // namespace tessary
