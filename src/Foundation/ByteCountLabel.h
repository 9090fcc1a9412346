#pragma once

#include <cstdint>
#include <string>

namespace tessary {

// A byte count as the captions show it, in decimal units (1 MB = 1,000,000 bytes): megabytes with one
// decimal below a gigabyte ("483.3 MB"), gigabytes with two from there on ("1.23 GB"). A count that rounds
// to nothing, negative ones included, reads "0 MB".
std::string byteCountLabel(std::int64_t bytes);

} // namespace tessary
