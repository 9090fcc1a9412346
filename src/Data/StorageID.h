#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace tessary {

// The identifier a take's history entry shares with its recording files: the stamp of the take's time, a
// hyphen and a new lower-case UUID. It becomes a file name, so only identifiers that pass isUsable are
// ever turned into paths.
namespace StorageID {

std::string make(std::chrono::system_clock::time_point at);

// Not empty and made only of Unicode letters and digits, "-" and "_": nothing that could climb out of or
// into a folder ("/", ".", blanks and control characters are refused), and valid UTF-8.
bool isUsable(std::string_view id);

} // namespace StorageID

} // namespace tessary
