#pragma once

#include <QUuid>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tessary {

// A list of records as a save hands it on: each record shared, never changed again, so that a row that did
// not change since the last save is neither copied nor compared.
template <typename Record> using SharedRecords = std::vector<std::shared_ptr<const Record>>;

template <typename Record> SharedRecords<Record> sharedEach(std::vector<Record> records)
{
    SharedRecords<Record> shared;
    shared.reserve(records.size());
    for (auto& record : records) {
        shared.push_back(std::make_shared<const Record>(std::move(record)));
    }
    return shared;
}

// The text of a list of records exactly as `nlohmann::json(records).dump(2)` writes it, built from the text
// of the previous call: a record equal to the one last encoded under its identifier is copied from there,
// not encoded again, so saving a long list after one change encodes one record. The very record handed
// again is known equal without comparing it. Two records under one identifier share a slot, so the second of
// them is encoded on every call.
template <typename Record> class EncodedRecordList {
public:
    // The text stays valid until the next call.
    const std::string& encode(const SharedRecords<Record>& records, std::size_t sizeHint = 0)
    {
        ++generation_;
        if (records.empty()) {
            forget();
            previous_ = "[]";
            return previous_;
        }
        std::string text;
        text.reserve(std::max(sizeHint, previous_.size()) + sizeHint / 8 + 4096);
        pieces_.reserve(records.size());
        slotsUsed_ = 0;
        text += "[\n";
        try {
            for (std::size_t index = 0; index < records.size(); ++index) {
                text += index == 0 ? "  " : ",\n  ";
                appendPiece(text, records[index]);
            }
        } catch (...) {
            // The slots already point into the text being dropped.
            forget();
            throw;
        }
        text += "\n]";
        if (slotsUsed_ != pieces_.size()) {
            std::erase_if(
                pieces_, [this](const auto& entry) { return entry.second.generation != generation_; });
        }
        previous_ = std::move(text);
        return previous_;
    }

private:
    // Where a record's text lies in the text of the last call.
    struct Piece {
        std::shared_ptr<const Record> record;
        std::size_t offset = 0;
        std::size_t length = 0;
        // The last call that used the piece; the others are dropped at the end of each call.
        std::uint64_t generation = 0;
    };
    struct IDHash {
        std::size_t operator()(const QUuid& id) const { return qHash(id); }
    };

    void forget()
    {
        pieces_.clear();
        previous_.clear();
    }

    void appendPiece(std::string& text, const std::shared_ptr<const Record>& record)
    {
        auto& piece = pieces_[record->id];
        if (piece.generation != generation_) {
            ++slotsUsed_;
        }
        auto offset = text.size();
        bool known = piece.record && (piece.record == record || *piece.record == *record);
        if (known && piece.generation != generation_) {
            text.append(previous_, piece.offset, piece.length);
        } else {
            appendText(text, *record);
        }
        piece = { record, offset, text.size() - offset, generation_ };
    }

    // A record type that writes its own text skips the JSON tree, which costs several times the writing.
    static void appendText(std::string& text, const Record& record)
    {
        if constexpr (requires { appendNestedText(text, record); }) {
            appendNestedText(text, record);
        } else {
            appendNestedOnce(text, nlohmann::json(record).dump(2));
        }
    }

    // A document's text as it stands one level deep in an array: every line after the first indented by two
    // more spaces. Line feeds inside strings are escaped, so every raw line feed is a line break.
    static void appendNestedOnce(std::string& nested, const std::string& text)
    {
        for (char character : text) {
            nested += character;
            if (character == '\n') {
                nested += "  ";
            }
        }
    }

    std::unordered_map<QUuid, Piece, IDHash> pieces_;
    std::string previous_;
    std::uint64_t generation_ = 0;
    // The slots the current call has used: when that is all of them, none is left to drop.
    std::size_t slotsUsed_ = 0;
};

} // namespace tessary
