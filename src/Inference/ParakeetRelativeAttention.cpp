#include "Inference/ParakeetRelativeAttention.h"

#include <algorithm>
#include <cblas.h>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace tessary::inference {

namespace {

// Keys per block of the running softmax, and the range of queries per block: blocks shrink for short takes
// until every thread has a few blocks to take.
constexpr std::int64_t attentionKeyBlock = 512;
constexpr std::int64_t attentionLargestQueryBlock = 128;
constexpr std::int64_t attentionSmallestQueryBlock = 32;
constexpr std::int64_t attentionBlocksPerThread = 3;

std::int64_t attentionQueryBlock(std::int64_t length, std::int64_t heads, std::int64_t threads)
{
    std::int64_t block = attentionLargestQueryBlock;
    while (block > attentionSmallestQueryBlock
        && heads * ((length + block - 1) / block) < attentionBlocksPerThread * threads)
        block /= 2;
    return block;
}

// One block of queries [first, first + queries) of one head over every key, a key block at a time.
class RelativeAttentionBlock {
public:
    RelativeAttentionBlock(const ParakeetRelativeAttention& in, std::int64_t head, std::int64_t first,
        std::int64_t queries, std::int64_t length, std::int64_t width, std::int64_t size)
        : m_in(in)
        , m_head(head)
        , m_queries(queries)
        , m_length(length)
        , m_width(width)
        , m_size(size)
        , m_scale(1.0f / std::sqrt(float(size)))
        , m_shift(queries - 1)
        , m_span(m_shift + attentionKeyBlock)
        , m_lastQueryRow(length - first - queries)
        , m_withContent(std::make_unique_for_overwrite<float[]>(std::size_t(queries * size)))
        , m_withPosition(std::make_unique_for_overwrite<float[]>(std::size_t(queries * size)))
        , m_byDistance(std::make_unique_for_overwrite<float[]>(std::size_t(queries * m_span)))
        , m_scores(std::make_unique_for_overwrite<float[]>(std::size_t(queries * attentionKeyBlock)))
        , m_top(std::size_t(queries), -std::numeric_limits<float>::infinity())
        , m_sum(std::size_t(queries), 0.0f)
        , m_mixed(std::size_t(queries * size), 0.0f)
    {
        for (std::int64_t i = 0; i < queries; ++i)
            for (std::int64_t c = 0; c < size; ++c) {
                const float query = in.q[(first + i) * width + head + c];
                m_withContent[std::size_t(i * size + c)] = query + in.contentBias[head + c];
                m_withPosition[std::size_t(i * size + c)] = query + in.positionBias[head + c];
            }
    }

    void attend(const KernelTable& kernels)
    {
        for (std::int64_t keyFirst = 0; keyFirst < m_length; keyFirst += attentionKeyBlock) {
            const std::int64_t keys = std::min(attentionKeyBlock, m_length - keyFirst);
            scorePositions(keyFirst, keys);
            product(CblasTrans, m_queries, keys, m_size, m_withContent.get(),
                m_in.k + keyFirst * m_width + m_head, 0.0f, m_scores.get(), keys, m_scale);
            for (std::int64_t i = 0; i < m_queries; ++i)
                weigh(i, keys, kernels);
            product(CblasNoTrans, m_queries, m_size, keys, m_scores.get(),
                m_in.v + keyFirst * m_width + m_head, 1.0f, m_mixed.data(), m_size, 1.0f);
        }
    }

    // Writes the block's rows of the head's output.
    void write(float* mixed, std::int64_t first) const
    {
        for (std::int64_t i = 0; i < m_queries; ++i)
            for (std::int64_t c = 0; c < m_size; ++c)
                mixed[(first + i) * m_width + m_head + c]
                    = m_mixed[std::size_t(i * m_size + c)] / m_sum[std::size_t(i)];
    }

private:
    // out (rows × cols, stride ld) = alpha · a (rows × depth) times b, whose rows (keys or values) stand
    // a width apart: transposed for scores, as it stands for the weighted values.
    void product(CBLAS_TRANSPOSE bTranspose, std::int64_t rows, std::int64_t cols, std::int64_t depth,
        const float* a, const float* b, float beta, float* out, std::int64_t ld, float alpha) const
    {
        cblas_sgemm(CblasRowMajor, CblasNoTrans, bTranspose, int(rows), int(cols), int(depth), alpha, a,
            int(depth), b, int(m_width), beta, out, int(ld));
    }

    // Column c of the position scores is the position row of the block's last query and key keyFirst, plus
    // c: query i and key keyFirst + j read column shift − i + j. Each key block needs shift + keys columns,
    // of which the first shift are the previous block's last, so only its keys' columns are new.
    void scorePositions(std::int64_t keyFirst, std::int64_t keys)
    {
        std::int64_t fresh = 0;
        if (keyFirst > 0) {
            for (std::int64_t i = 0; i < m_queries; ++i) {
                float* row = m_byDistance.get() + i * m_span;
                std::copy_n(row + attentionKeyBlock, m_shift, row);
            }
            fresh = m_shift;
        }
        product(CblasTrans, m_queries, m_shift + keys - fresh, m_size, m_withPosition.get(),
            m_in.positions + (m_lastQueryRow + keyFirst + fresh) * m_width + m_head, 0.0f,
            m_byDistance.get() + fresh, m_span, m_scale);
    }

    // Adds query i's position scores to its content scores and turns them into weights against the new
    // largest score, rescaling what came before.
    void weigh(std::int64_t i, std::int64_t keys, const KernelTable& kernels)
    {
        float* scores = m_scores.get() + i * keys;
        const float* positions = m_byDistance.get() + i * m_span + m_shift - i;
        const float before = m_top[std::size_t(i)];
        const float largest = std::max(before, kernels.addedMaximum(positions, scores, keys));
        const float rescale = std::exp(before - largest);
        m_sum[std::size_t(i)]
            = m_sum[std::size_t(i)] * rescale + kernels.exponentials(scores, largest, scores, keys);
        m_top[std::size_t(i)] = largest;
        for (std::int64_t c = 0; c < m_size; ++c)
            m_mixed[std::size_t(i * m_size + c)] *= rescale;
    }

    const ParakeetRelativeAttention& m_in;
    std::int64_t m_head;
    std::int64_t m_queries;
    std::int64_t m_length;
    std::int64_t m_width;
    std::int64_t m_size;
    float m_scale;
    std::int64_t m_shift;
    std::int64_t m_span;
    std::int64_t m_lastQueryRow;
    std::unique_ptr<float[]> m_withContent;
    std::unique_ptr<float[]> m_withPosition;
    std::unique_ptr<float[]> m_byDistance; // queries × span
    std::unique_ptr<float[]> m_scores; // queries × keys of the current block
    std::vector<float> m_top;
    std::vector<float> m_sum;
    std::vector<float> m_mixed;
};

} // namespace

void ParakeetRelativeAttention::apply(float* mixed, std::int64_t length, std::int64_t width,
    std::int64_t heads, ThreadPool& pool, const KernelTable& kernels) const
{
    const std::int64_t size = width / heads;
    const std::int64_t block = attentionQueryBlock(length, heads, pool.size());
    const std::int64_t blocks = (length + block - 1) / block;
    pool.parallelFor(heads * blocks, 1, [&](std::int64_t begin, std::int64_t end) {
        for (std::int64_t task = begin; task < end; ++task) {
            const std::int64_t first = (task % blocks) * block;
            RelativeAttentionBlock attention(
                *this, (task / blocks) * size, first, std::min(block, length - first), length, width, size);
            attention.attend(kernels);
            attention.write(mixed, first);
        }
    });
}

} // namespace tessary::inference
