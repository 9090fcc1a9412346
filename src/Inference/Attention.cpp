#include "Inference/Attention.h"

#include "Inference/ElementwiseOps.h"

#include <cassert>
#include <cmath>
#include <vector>

namespace tessary::inference {

namespace {

// out_i = Σj softmax(scores)_j · v_j for one query head, over the first `visible` keys.
void weightedValues(float* scores, std::int64_t visible, const float* v, std::int64_t valueStride,
    std::int64_t headSize, float* out)
{
    softmax(scores, 1, visible);
    for (std::int64_t d = 0; d < headSize; ++d)
        out[d] = 0.0f;
    for (std::int64_t j = 0; j < visible; ++j) {
        const float* value = v + j * valueStride;
        for (std::int64_t d = 0; d < headSize; ++d)
            out[d] += scores[j] * value[d];
    }
}

} // namespace

void causalAttention(const float* q, const float* k, const float* v, float* out, const AttentionShape& s,
    ThreadPool& pool, const KernelTable& kernels)
{
    assert(s.queryHeads % s.keyHeads == 0 && s.queryLength <= s.keyLength);
    const std::int64_t perKeyHead = s.queryHeads / s.keyHeads;
    const std::int64_t queryStride = s.queryHeads * s.headSize;
    const std::int64_t keyStride = s.keyHeads * s.headSize;
    const float scale = 1.0f / std::sqrt(float(s.headSize));
    pool.parallelFor(s.queryHeads, 1, [&](std::int64_t begin, std::int64_t end) {
        std::vector<float> scores(static_cast<std::size_t>(s.keyLength));
        for (std::int64_t h = begin; h < end; ++h) {
            const std::int64_t kh = h / perKeyHead;
            for (std::int64_t t = 0; t < s.queryLength; ++t) {
                const float* query = q + t * queryStride + h * s.headSize;
                const std::int64_t visible = s.keyLength - s.queryLength + t + 1;
                for (std::int64_t j = 0; j < visible; ++j)
                    scores[j] = kernels.dot(query, k + j * keyStride + kh * s.headSize, s.headSize) * scale;
                weightedValues(scores.data(), visible, v + kh * s.headSize, keyStride, s.headSize,
                    out + t * queryStride + h * s.headSize);
            }
        }
    });
}

void relativePositionAttention(const float* q, const float* k, const float* v, const float* positions,
    const float* contentBias, const float* positionBias, float* out, const AttentionShape& s,
    ThreadPool& pool, const KernelTable& kernels)
{
    assert(s.queryLength == s.keyLength && s.queryHeads == s.keyHeads);
    const std::int64_t length = s.queryLength;
    const std::int64_t stride = s.queryHeads * s.headSize;
    const float scale = 1.0f / std::sqrt(float(s.headSize));
    pool.parallelFor(s.queryHeads, 1, [&](std::int64_t begin, std::int64_t end) {
        std::vector<float> scores(static_cast<std::size_t>(length));
        std::vector<float> withContent(static_cast<std::size_t>(s.headSize));
        std::vector<float> withPosition(static_cast<std::size_t>(s.headSize));
        for (std::int64_t h = begin; h < end; ++h) {
            const std::int64_t head = h * s.headSize;
            for (std::int64_t i = 0; i < length; ++i) {
                const float* query = q + i * stride + head;
                for (std::int64_t d = 0; d < s.headSize; ++d) {
                    withContent[d] = query[d] + contentBias[head + d];
                    withPosition[d] = query[d] + positionBias[head + d];
                }
                for (std::int64_t j = 0; j < length; ++j) {
                    const float* position = positions + (length - 1 - i + j) * stride + head;
                    scores[j] = (kernels.dot(withContent.data(), k + j * stride + head, s.headSize)
                                    + kernels.dot(withPosition.data(), position, s.headSize))
                        * scale;
                }
                weightedValues(scores.data(), length, v + head, stride, s.headSize, out + i * stride + head);
            }
        }
    });
}

} // namespace tessary::inference
