#pragma once

#include <filesystem>
#include <string>

namespace tessary {

// Where the recording store keeps its plain files under the data folder: recordings/audio/<base>.wav,
// recordings/meta/<base>.json and the ledger recordings/activity.jsonl. Bases must be usable storage ids or
// stamps; the layout itself creates nothing.
struct RecordingLayout {
    explicit RecordingLayout(const std::filesystem::path& dataFolder)
        : recordings(dataFolder / "recordings")
        , audio(recordings / "audio")
        , meta(recordings / "meta")
        , ledger(recordings / "activity.jsonl")
    {
    }

    std::filesystem::path wavFile(const std::string& base) const { return audio / (base + ".wav"); }
    std::filesystem::path metaFile(const std::string& base) const { return meta / (base + ".json"); }

    // Creates the folder with its parents when nothing exists at its path; a failure is ignored (the write
    // into it fails instead). Returns the same path.
    static const std::filesystem::path& ensure(const std::filesystem::path& folder);

    std::filesystem::path recordings;
    std::filesystem::path audio;
    std::filesystem::path meta;
    std::filesystem::path ledger;
};

} // namespace tessary
