#include "Foundation/ByteCountLabel.h"

#include <fmt/format.h>

#include <cmath>

namespace tessary {

std::string byteCountLabel(std::int64_t bytes)
{
    // Tenths of a megabyte, rounded half up, decide the unit, so 999,960,000 bytes reads "1.00 GB".
    auto tenthsOfMegabytes = std::llround(double(bytes) / 100'000.0);
    if (tenthsOfMegabytes <= 0) {
        return "0 MB";
    }
    if (tenthsOfMegabytes < 10'000) {
        return fmt::format("{:.1f} MB", double(tenthsOfMegabytes) / 10.0);
    }
    auto hundredthsOfGigabytes = std::llround(double(bytes) / 10'000'000.0);
    return fmt::format("{:.2f} GB", double(hundredthsOfGigabytes) / 100.0);
}

} // namespace tessary
