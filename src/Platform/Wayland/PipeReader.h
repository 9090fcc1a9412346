#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace tessary::platform {

// Reads the read end of a pipe to its end, waiting at most `patience` for each next piece; none when the
// writer stalled that long or the read failed. Closes `descriptor` either way.
std::optional<std::string> readPipe(int descriptor, std::chrono::milliseconds patience);

} // namespace tessary::platform
