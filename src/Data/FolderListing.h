#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tessary {

// The entries of one folder of the recordings store, read at once. Both listings give none when the folder
// cannot be listed (for example, it is missing).
namespace FolderListing {

struct Entry {
    std::filesystem::path path;
    // The lower-cased extension without the dot: "wav" for "take.WAV".
    std::string extension;
    // None when the modification time cannot be read.
    std::optional<std::chrono::system_clock::time_point> modified;
};

// Every entry whose name does not begin with ".".
std::optional<std::vector<Entry>> visibleEntries(const std::filesystem::path& folder);
// The names of every entry.
std::optional<std::vector<std::string>> names(const std::filesystem::path& folder);

} // namespace FolderListing

} // namespace tessary
