#pragma once

#include "Data/EncodedRecordList.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace tessary {

// A list of shared records held in chunks that are never changed once made: a change copies the one chunk it
// touches, so a copy of a long list costs one pointer per chunk of up to 256 records, and may be read on
// another thread while the original goes on changing. Two copies of one list tell where they differ by their
// shared chunks, comparing records only inside the chunks that changed.
template <typename Record> class ChunkedRecordList {
public:
    using Pointer = std::shared_ptr<const Record>;

    // The records of `at` to `at + removed` in the earlier list gave way to those of `at` to `putEnd` here.
    struct Splice {
        std::size_t at = 0;
        std::size_t removed = 0;
        std::size_t putEnd = 0;

        friend bool operator==(const Splice&, const Splice&) = default;
    };

    // A chunk that grows past this many records is split in two.
    static constexpr std::size_t chunkLimit = 256;

    ChunkedRecordList() = default;
    explicit ChunkedRecordList(const SharedRecords<Record>& records)
    {
        for (std::size_t start = 0; start < records.size(); start += chunkLimit) {
            auto end = std::min(records.size(), start + chunkLimit);
            chunks_.push_back(std::make_shared<const Chunk>(
                records.begin() + std::ptrdiff_t(start), records.begin() + std::ptrdiff_t(end)));
        }
        size_ = records.size();
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    const Pointer& operator[](std::size_t index) const
    {
        auto [chunk, offset] = locate(index);
        return (*chunks_[chunk])[offset];
    }

    // The records from `from` up to `to`, in order.
    SharedRecords<Record> slice(std::size_t from, std::size_t to) const
    {
        SharedRecords<Record> records;
        records.reserve(to - from);
        std::size_t start = 0;
        for (const auto& chunk : chunks_) {
            if (start >= to) {
                break;
            }
            auto end = start + chunk->size();
            for (auto index = std::max(from, start); index < std::min(to, end); ++index) {
                records.push_back((*chunk)[index - start]);
            }
            start = end;
        }
        return records;
    }
    SharedRecords<Record> flattened() const { return slice(0, size_); }

    void insert(std::size_t index, Pointer record)
    {
        if (chunks_.empty()) {
            chunks_.push_back(std::make_shared<const Chunk>(1, std::move(record)));
            size_ = 1;
            return;
        }
        auto [chunk, offset] = locate(index, true);
        auto changed = *chunks_[chunk];
        changed.insert(changed.begin() + std::ptrdiff_t(offset), std::move(record));
        ++size_;
        if (changed.size() <= chunkLimit) {
            chunks_[chunk] = std::make_shared<const Chunk>(std::move(changed));
            return;
        }
        auto middle = changed.begin() + std::ptrdiff_t(changed.size() / 2);
        auto second = std::make_shared<const Chunk>(middle, changed.end());
        changed.erase(middle, changed.end());
        chunks_[chunk] = std::make_shared<const Chunk>(std::move(changed));
        chunks_.insert(chunks_.begin() + std::ptrdiff_t(chunk) + 1, std::move(second));
    }

    void replace(std::size_t index, Pointer record)
    {
        auto [chunk, offset] = locate(index);
        auto changed = *chunks_[chunk];
        changed[offset] = std::move(record);
        chunks_[chunk] = std::make_shared<const Chunk>(std::move(changed));
    }

    void erase(std::size_t index)
    {
        auto [chunk, offset] = locate(index);
        --size_;
        if (chunks_[chunk]->size() == 1) {
            chunks_.erase(chunks_.begin() + std::ptrdiff_t(chunk));
            return;
        }
        auto changed = *chunks_[chunk];
        changed.erase(changed.begin() + std::ptrdiff_t(offset));
        chunks_[chunk] = std::make_shared<const Chunk>(std::move(changed));
    }

    // The one splice that turns `earlier` into this list, keeping the longest run of records both lists start
    // with and then the longest they end with; a record is kept when it is the one shared or an equal one.
    Splice spliceFrom(const ChunkedRecordList& earlier) const
    {
        auto shorter = std::min(size_, earlier.size_);
        auto head = commonStart(earlier, shorter);
        auto tail = commonEnd(earlier, shorter - head);
        return { head, earlier.size_ - head - tail, size_ - tail };
    }

private:
    using Chunk = std::vector<Pointer>;

    struct Position {
        std::size_t chunk = 0;
        std::size_t offset = 0;
    };

    // Where the record at `index` lies; with `toInsert`, an index at a chunk's end stays in that chunk.
    Position locate(std::size_t index, bool toInsert = false) const
    {
        std::size_t chunk = 0;
        auto pastChunk = [&] {
            auto size = chunks_[chunk]->size();
            return toInsert ? index > size : index >= size;
        };
        while (chunk + 1 < chunks_.size() && pastChunk()) {
            index -= chunks_[chunk]->size();
            ++chunk;
        }
        return { chunk, index };
    }

    static bool same(const Pointer& left, const Pointer& right) { return left == right || *left == *right; }

    std::size_t commonStart(const ChunkedRecordList& earlier, std::size_t limit) const
    {
        std::size_t count = 0;
        Position mine;
        Position theirs;
        while (count < limit) {
            const auto& chunk = chunks_[mine.chunk];
            const auto& other = earlier.chunks_[theirs.chunk];
            if (mine.offset == 0 && theirs.offset == 0 && chunk == other) {
                count += chunk->size();
                ++mine.chunk;
                ++theirs.chunk;
                continue;
            }
            if (!same((*chunk)[mine.offset], (*other)[theirs.offset])) {
                break;
            }
            ++count;
            forward(mine);
            earlier.forward(theirs);
        }
        return count;
    }

    std::size_t commonEnd(const ChunkedRecordList& earlier, std::size_t limit) const
    {
        std::size_t count = 0;
        auto mine = last();
        auto theirs = earlier.last();
        while (count < limit) {
            const auto& chunk = chunks_[mine.chunk];
            const auto& other = earlier.chunks_[theirs.chunk];
            bool atEnds = mine.offset + 1 == chunk->size() && theirs.offset + 1 == other->size();
            if (atEnds && chunk == other && count + chunk->size() <= limit) {
                count += chunk->size();
                if (count < limit) {
                    mine = endOf(mine.chunk - 1);
                    theirs = earlier.endOf(theirs.chunk - 1);
                }
                continue;
            }
            if (!same((*chunk)[mine.offset], (*other)[theirs.offset])) {
                break;
            }
            ++count;
            if (count < limit) {
                backward(mine);
                earlier.backward(theirs);
            }
        }
        return count;
    }

    void forward(Position& position) const
    {
        if (++position.offset == chunks_[position.chunk]->size()) {
            ++position.chunk;
            position.offset = 0;
        }
    }

    // Only called while a record lies before the position.
    void backward(Position& position) const
    {
        if (position.offset > 0) {
            --position.offset;
        } else {
            position = endOf(position.chunk - 1);
        }
    }

    Position endOf(std::size_t chunk) const { return { chunk, chunks_[chunk]->size() - 1 }; }
    Position last() const { return chunks_.empty() ? Position {} : endOf(chunks_.size() - 1); }

    // Never empty.
    std::vector<std::shared_ptr<const Chunk>> chunks_;
    std::size_t size_ = 0;
};

} // namespace tessary
