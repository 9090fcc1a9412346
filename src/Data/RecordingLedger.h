#pragma once

#include "Data/DictationRecord.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// The append-only ledger activity.jsonl: one compact JSON record per dictation, each line ended by a line
// feed. Only the retention and erasure passes rewrite it whole.
class RecordingLedger {
public:
    explicit RecordingLedger(std::filesystem::path file)
        : file_(std::move(file))
    {
    }

    const std::filesystem::path& file() const { return file_; }

    // Appends the record as one line, starting a line of its own when the file does not end with a line
    // feed. False (logged) when the record could not be appended.
    bool append(const DictationRecord& record) const;

    // The non-empty lines of a ledger's content, without their line feeds.
    static std::vector<std::string_view> lines(std::string_view content);

    // Replaces the file atomically with the lines, each followed by a line feed, or removes it when there are
    // none. False when that failed.
    bool rewrite(const std::vector<std::string_view>& lines) const;

    // The file's content; none when it is missing. Throws std::system_error when it cannot be read.
    std::optional<std::string> read() const;

private:
    bool create(const std::string& line) const;
    bool appendToExisting(const std::string& line) const;

    std::filesystem::path file_;
};

} // namespace tessary
