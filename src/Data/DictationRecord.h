#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tessary {

// The diagnostic record of one dictation: the content of each meta file and of each ledger line of the
// recordings folder. On disk every record is redacted: its texts and its window field are empty.
struct DictationRecord {
    std::chrono::system_clock::time_point timestamp;
    // Shared with the take's history entry; the base name of its files.
    std::optional<std::string> storageID;
    // "audio/<base>.wav", relative to the recordings folder; set only when the WAV and the meta file exist.
    std::optional<std::string> wavFile;
    double durationSec = 0;
    std::string appBundleID;
    std::string appName;
    // The caller passes the target's category name; always empty on disk.
    std::string windowTitle;
    std::string mode;
    std::string style;
    std::string cleanup;
    bool polishEnabled = false;
    bool modeOverrideActive = false;
    std::string detectedLanguage;
    bool modelRan = false;
    std::string polishPath;
    std::string tier;
    bool loadWasCold = false;
    double loadMs = 0;
    double generateMs = 0;
    double transcribeMs = 0;
    // The exact transcript; always empty on disk.
    std::string raw;
    // The delivered text; always empty on disk.
    std::string polished;
    std::optional<bool> textRedacted;

    // The record with its texts and window field emptied and marked as redacted.
    DictationRecord redacted() const;

    // Pretty-printed JSON with sorted keys, as in the meta files.
    std::string prettyJSON() const;
    // One compact line of JSON with sorted keys, without the line feed, as in the ledger.
    std::string lineJSON() const;
    // Reads either form. None when the text is not JSON, a required key is missing or a value has the wrong
    // type; unknown keys are ignored.
    static std::optional<DictationRecord> decode(std::string_view json);

    friend bool operator==(const DictationRecord&, const DictationRecord&) = default;
};

} // namespace tessary
