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

void KVCache::read(float* keys, float* values) const
{
    const auto convert = dispatchedKernels().halvesToFloats;
    for (const auto& block : m_blocks) {
        const auto size = std::int64_t(block->keys.size());
        convert(block->keys.data(), keys, size);
        convert(block->values.data(), values, size);
        keys += size;
        values += size;
    }
}

KVCache KVCache::copy() const
{
    return *this;
}

} // namespace tessary::inference
