#include "Data/LegacyDiagnosticsRedactor.h"

#include "Data/DictationRecord.h"
#include "Data/FolderListing.h"
#include "Data/RecordingLedger.h"
#include "Foundation/AtomicFile.h"

#include <optional>
#include <string>
#include <system_error>

namespace tessary::LegacyDiagnosticsRedactor {

namespace {

std::optional<std::string> readQuietly(const std::filesystem::path& file)
{
    try {
        return AtomicFile::read(file);
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

void writeRedactedQuietly(const std::filesystem::path& file, const std::string& content)
{
    try {
        AtomicFile::write(file, content);
    } catch (const std::system_error&) {
        return;
    }
}

void redactLedger(const RecordingLayout& layout)
{
    RecordingLayout::ensure(layout.recordings);
    auto content = readQuietly(layout.ledger);
    if (!content || content->empty()) {
        return;
    }
    std::string redacted;
    for (auto line : RecordingLedger::lines(*content)) {
        if (auto record = DictationRecord::decode(line)) {
            redacted += record->redacted().lineJSON() + "\n";
        }
    }
    if (redacted != *content) {
        writeRedactedQuietly(layout.ledger, redacted);
    }
}

void redactMetaFiles(const RecordingLayout& layout)
{
    RecordingLayout::ensure(layout.meta);
    auto entries = FolderListing::visibleEntries(layout.meta);
    for (const auto& entry : entries.value_or(std::vector<FolderListing::Entry>())) {
        if (entry.path.extension() != ".json") {
            continue;
        }
        auto content = readQuietly(entry.path);
        auto record = content ? DictationRecord::decode(*content) : std::nullopt;
        if (record && (!record->raw.empty() || !record->polished.empty())) {
            writeRedactedQuietly(entry.path, record->redacted().prettyJSON());
        }
    }
}

} // namespace

void redact(const RecordingLayout& layout)
{
    redactLedger(layout);
    redactMetaFiles(layout);
}

} // namespace tessary::LegacyDiagnosticsRedactor
