#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace tessary::inference {

// The keys and values of one attention layer for the positions processed so far, stored as f16
// (positions × kvHeads × headDim each). Append-only: new positions go after `length()`, which is also the
// position of the next token. Copies are independent both ways: the positions written before a copy are
// shared, and each side appends into storage of its own.
class KVCache {
public:
    KVCache(std::int64_t kvHeads, std::int64_t headDim);

    std::int64_t length() const { return m_length; }
    std::int64_t rowSize() const { return m_kvHeads * m_headDim; }

    // Appends `count` positions of keys and values (count × rowSize f32 each), rounded to f16.
    void append(const float* keys, const float* values, std::int64_t count);
    // Every stored position as f32, written to keys and values (length × rowSize each).
    void read(float* keys, float* values) const { read(0, m_length, keys, values); }
    // Positions [begin, end) as f32, written to keys and values ((end − begin) × rowSize each), so that
    // long caches can be read back by several threads.
    void read(std::int64_t begin, std::int64_t end, float* keys, float* values) const;

    // Drops every position from `length` on; a length at or beyond `length()` changes nothing.
    void truncate(std::int64_t length);

    KVCache copy() const;

private:
    // A run of positions written together; never changed once it is in a cache.
    struct Block {
        std::int64_t positions = 0;
        std::vector<std::uint16_t> keys;
        std::vector<std::uint16_t> values;
    };

    std::int64_t m_kvHeads;
    std::int64_t m_headDim;
    std::int64_t m_length = 0;
    std::vector<std::shared_ptr<const Block>> m_blocks;
};

} // namespace tessary::inference
