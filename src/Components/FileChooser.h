#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tessary {

// The desktop's modal file panels: a save panel that answers one path and an open panel that answers one or
// more files. Both block until the user answers; cancelling answers nothing.
class FileChooser {
public:
    struct SaveRequest {
        std::string title;
        // The file name the panel proposes, extension included.
        std::string suggestedName;
        std::filesystem::path startFolder;
        bool canCreateFolders = true;
        // Filters in the panel's form, such as "WAV audio (*.wav)"; empty offers every file.
        std::vector<std::string> nameFilters;

        bool operator==(const SaveRequest&) const = default;
    };

    struct OpenRequest {
        std::string title;
        std::filesystem::path startFolder;
        bool allowsMultipleSelection = false;
        // Filters in the panel's form, such as "Audio or video (*.mp3 *.wav)"; empty offers every file.
        std::vector<std::string> nameFilters;

        bool operator==(const OpenRequest&) const = default;
    };

    virtual ~FileChooser() = default;

    // The path to write to, or nothing when the panel was cancelled.
    virtual std::optional<std::filesystem::path> chooseSaveLocation(const SaveRequest& request) = 0;
    // The chosen files in the panel's order; empty when the panel was cancelled.
    virtual std::vector<std::filesystem::path> chooseFilesToOpen(const OpenRequest& request) = 0;
};

} // namespace tessary
