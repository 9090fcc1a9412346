#include "Inference/KVCache.h"

#include "Inference/HalfFloat.h"
#include "Inference/KernelTable.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace tessary::inference {

KVCache::KVCache(std::int64_t kvHeads, std::int64_t headDim)
    : m_kvHeads(kvHeads)
    , m_headDim(headDim)
{
}

void KVCache::append(const float* keys, const float* values, std::int64_t count)
{
    if (count <= 0)
        return;
    auto block = std::make_shared<Block>();
    const std::size_t size = std::size_t(count * rowSize());
    block->positions = count;
    block->keys.resize(size);
    block->values.resize(size);
    std::transform(keys, keys + size, block->keys.begin(), floatToHalf);
    std::transform(values, values + size, block->values.begin(), floatToHalf);
    m_blocks.push_back(std::move(block));
    m_length += count;
}

void KVCache::read(std::int64_t begin, std::int64_t end, float* keys, float* values) const
{
    const auto convert = dispatchedKernels().halvesToFloats;
    std::int64_t blockStart = 0;
    for (const auto& block : m_blocks) {
        if (blockStart >= end)
            return;
        const std::int64_t blockEnd = blockStart + block->positions;
        const std::int64_t from = std::max(begin, blockStart);
        const std::int64_t to = std::min(end, blockEnd);
        if (from < to) {
            const std::int64_t offset = (from - blockStart) * rowSize();
            const std::int64_t size = (to - from) * rowSize();
            convert(block->keys.data() + offset, keys, size);
            convert(block->values.data() + offset, values, size);
            keys += size;
            values += size;
        }
        blockStart = blockEnd;
    }
}

void KVCache::truncate(std::int64_t length)
{
    length = std::max<std::int64_t>(length, 0);
    while (m_length > length) {
        const std::int64_t blockStart = m_length - m_blocks.back()->positions;
        if (blockStart >= length) {
            m_blocks.pop_back();
            m_length = blockStart;
            continue;
        }
        // The kept head of a shared block becomes a block of its own: a copy may still hold the whole one.
        const std::size_t kept = std::size_t((length - blockStart) * rowSize());
        auto head = std::make_shared<Block>();
        head->positions = length - blockStart;
        head->keys.assign(
            m_blocks.back()->keys.begin(), m_blocks.back()->keys.begin() + std::ptrdiff_t(kept));
        head->values.assign(
            m_blocks.back()->values.begin(), m_blocks.back()->values.begin() + std::ptrdiff_t(kept));
        m_blocks.back() = std::move(head);
        m_length = length;
    }
}

KVCache KVCache::copy() const
{
    return *this;
}

} // namespace tessary::inference
