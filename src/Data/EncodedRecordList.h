#pragma once

#include <QUuid>
#include <nlohmann/json.hpp>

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

// The text of a list of records exactly as `nlohmann::json(records).dump(2)` writes it, built from the
// encoded text of each record kept from the previous call: a record equal to the one last encoded under its
// identifier is not encoded again, so saving a long list after one change encodes one record. The very
// record handed again is known equal without comparing it. Two records under one identifier share a slot,
// so the second of them is encoded on every call.
template <typename Record> class EncodedRecordList {
public:
    std::string encode(const SharedRecords<Record>& records, std::size_t sizeHint = 0)
    {
        ++generation_;
        if (records.empty()) {
            pieces_.clear();
            return "[]";
        }
        std::string text;
        text.reserve(sizeHint + sizeHint / 8 + 4096);
        text += "[\n";
        for (std::size_t index = 0; index < records.size(); ++index) {
            text += index == 0 ? "  " : ",\n  ";
            text += pieceFor(records[index]);
        }
        text += "\n]";
        std::erase_if(pieces_, [this](const auto& entry) { return entry.second.generation != generation_; });
        return text;
    }

private:
    struct Piece {
        std::shared_ptr<const Record> record;
        std::string text;
        // The last call that used the piece; the others are dropped at the end of each call.
        std::uint64_t generation = 0;
    };
    struct IDHash {
        std::size_t operator()(const QUuid& id) const { return qHash(id); }
    };

    const std::string& pieceFor(const std::shared_ptr<const Record>& record)
    {
        // A slot left without a record by an encoding that threw is filled again.
        auto& piece = pieces_[record->id];
        if (!piece.record || (piece.record != record && !(*piece.record == *record))) {
            piece.text = textOf(*record);
        }
        piece.record = record;
        piece.generation = generation_;
        return piece.text;
    }

    // A record type that writes its own text skips the JSON tree, which costs several times the writing.
    static std::string textOf(const Record& record)
    {
        if constexpr (requires { nestedText(record); }) {
            return nestedText(record);
        } else {
            return nestedOnce(nlohmann::json(record).dump(2));
        }
    }

    // A document's text as it stands one level deep in an array: every line after the first indented by two
    // more spaces. Line feeds inside strings are escaped, so every raw line feed is a line break.
    static std::string nestedOnce(const std::string& text)
    {
        std::string nested;
        nested.reserve(text.size() + text.size() / 8);
        for (char character : text) {
            nested += character;
            if (character == '\n') {
                nested += "  ";
            }
        }
        return nested;
    }

    std::unordered_map<QUuid, Piece, IDHash> pieces_;
    std::uint64_t generation_ = 0;
};

} // namespace tessary
