#pragma once

#include <filesystem>

namespace tessary {

// Removes what the local reset erases. A link is removed itself and never followed, neither at the top nor
// inside a folder, so nothing outside the removed folder is touched. Tests derive from it to make a removal
// fail.
class LocalFileRemover {
public:
    virtual ~LocalFileRemover() = default;

    // Removes the entry and, for a folder, everything in it; true when nothing is left at the path. A
    // missing entry counts as removed.
    virtual bool remove(const std::filesystem::path& path);
};

} // namespace tessary
