#pragma once

#include "Data/EncodedRecordList.h"
#include "Data/JSONFileStore.h"
#include "Data/SaveFailureNotice.h"

#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

namespace tessary {

// Reads and writes the file of a list store whole: every save encodes the list, reusing the text of the
// records that did not change, and replaces the file atomically. Writes run on the store's write queue, one
// at a time; only they touch the encoded records.
template <typename Record> class ListFileWriter {
public:
    using Shared = SharedRecords<Record>;

    ListFileWriter(JSONFileStore& files, SaveFailureNotice& saveFailures, std::filesystem::path file)
        : files_(files)
        , saveFailures_(saveFailures)
        , file_(std::move(file))
    {
    }

    std::optional<std::vector<Record>> load() { return files_.template load<std::vector<Record>>(file_); }
    bool hasEntries() { return files_.fileHasEntries(file_); }

    void write(Shared records)
    {
        auto written = files_.writeEncodedAtomically(
            [&](std::size_t sizeHint) -> std::string_view { return encoded_.encode(records, sizeHint); },
            file_);
        if (!written) {
            saveFailures_.report(*written.error);
        }
    }

private:
    JSONFileStore& files_;
    SaveFailureNotice& saveFailures_;
    std::filesystem::path file_;
    EncodedRecordList<Record> encoded_;
};

} // namespace tessary
