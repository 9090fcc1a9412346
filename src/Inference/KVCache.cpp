#include "Inference/KVCache.h"

#include "Inference/HalfFloat.h"
#include "Inference/KernelTable.h"

#include <algorithm>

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

KVCache KVCache::copy() const
{
    return *this;
}

} // namespace tessary::inference
