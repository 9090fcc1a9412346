#include "Inference/Attention.h"

#include "Inference/ElementwiseOps.h"
#include "Inference/PulledPieces.h"

#include <cassert>
#include <cmath>
#include <vector>

namespace tessary::inference {

namespace {

// From this many queries on, a pass is a prompt's, and its items are handed out in pieces of promptPiece.
constexpr std::int64_t promptQueries = 16;
constexpr std::int64_t promptPiece = 16;

// out_i = Σj softmax(scores)_j · v_j for one query head, over the first `visible` keys.
void weightedValues(float* scores, std::int64_t visible, const float* v, std::int64_t valueStride,
    std::int64_t headSize, float* out, const KernelTable& kernels)
{
    softmax(scores, 1, visible);
    kernels.weightedSum(scores, visible, v, valueStride, headSize, out);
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
    // One item per query head and position: a prompt's heads rarely divide evenly among the threads, its
    // positions do. Later positions see more keys, so the items go from the last position to the first: the
    // chunks claimed last are the cheapest, and no thread is left with a long one while the others wait. A
    // prompt's items go out a few at a time to whichever thread comes free.
    const auto attend = [&](std::int64_t begin, std::int64_t end) {
        std::vector<float> scores(static_cast<std::size_t>(s.keyLength));
        for (std::int64_t item = begin; item < end; ++item) {
            const std::int64_t h = item % s.queryHeads;
            const std::int64_t t = s.queryLength - 1 - item / s.queryHeads;
            const std::int64_t kh = h / perKeyHead;
            const float* query = q + t * queryStride + h * s.headSize;
            const std::int64_t visible = s.keyLength - s.queryLength + t + 1;
            kernels.scaledDots(
                query, k + kh * s.headSize, keyStride, visible, s.headSize, scale, scores.data());
            weightedValues(scores.data(), visible, v + kh * s.headSize, keyStride, s.headSize,
                out + t * queryStride + h * s.headSize, kernels);
        }
    };
    const std::int64_t items = s.queryHeads * s.queryLength;
    if (s.queryLength >= promptQueries)
        forPulledPieces(pool, items, promptPiece, attend);
    else
        pool.parallelFor(items, 1, attend);
}

} // namespace tessary::inference
