#pragma once

#include <filesystem>
#include <optional>
#include <vector>

// Where the engine's word lists are: the first existing folder of
//   1. <executable folder>/../share/tessary/wordmere/ (an installed program),
//   2. the build tree's share/tessary/wordmere/ (a program run from its build folder),
//   3. <executable folder>/wordmere/ (lists placed beside the program).
namespace wordmere::WordResourceFolder {

// The candidates in that order; without a known executable folder only the build tree's.
std::vector<std::filesystem::path> candidates(const std::optional<std::filesystem::path>& executableFolder,
    const std::filesystem::path& buildTreeFolder);

// The first candidate that is an existing folder.
std::optional<std::filesystem::path> firstExisting(const std::vector<std::filesystem::path>& candidates);

// The folder of the running program (through /proc/self/exe), when the system tells.
std::optional<std::filesystem::path> executableFolder();

} // namespace wordmere::WordResourceFolder
