#pragma once

#include "Data/DictationEntry.h"

#include <filesystem>
#include <optional>

namespace tessary {

// Where a history row's take was saved as audio.
namespace RetryAudio {

// recordings/audio/<storage id>.wav under the data folder when that file exists; absent for a row without a
// storage id or with one that is not safe as a file name.
std::optional<std::filesystem::path> savedWAV(const DictationEntry& entry);

} // namespace RetryAudio

} // namespace tessary
