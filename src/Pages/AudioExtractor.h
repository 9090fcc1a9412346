#pragma once

#include "Delivery/ModelPaths.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

namespace tessary {

class AppState;
class FileChooser;
struct DictationEntry;

// Finds the saved recording of a history entry in the recordings folder and copies it, unchanged, to a WAV
// file the user picks. Entries with a storage id are found by name; older entries, whose files carry only a
// time stamp, by the nearest stamp within five seconds. Main thread only; the save panel blocks.
class AudioExtractor {
public:
    // Copies one file onto a new path; throws std::filesystem::filesystem_error on failure.
    using CopyFile = std::function<void(const std::filesystem::path& from, const std::filesystem::path& to)>;

    static constexpr auto matchWindow = std::chrono::seconds(5);

    // `dataFolder` (the application's data folder) holds recordings/audio/; `copyFile` defaults to a plain
    // copy.
    explicit AudioExtractor(FileChooser& chooser, std::filesystem::path dataFolder = ModelPaths::appSupport(),
        CopyFile copyFile = {});

    // The entry's WAV file, or nothing. Creates the recordings folders when missing.
    std::optional<std::filesystem::path> wavFile(const DictationEntry& entry) const;

    // Asks where to save the entry's recording and copies it there; reports by toast on `state`.
    void extract(const DictationEntry& entry, AppState& state) const;

private:
    std::optional<std::filesystem::path> nearestStampFile(
        const std::filesystem::path& audioFolder, const DictationEntry& entry) const;
    bool saveCopy(const std::filesystem::path& source, const std::filesystem::path& destination) const;

    FileChooser& chooser_;
    std::filesystem::path dataFolder_;
    CopyFile copyFile_;
};

} // namespace tessary
