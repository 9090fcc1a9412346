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
//
// Column c of a row of position scores is the position row of the block's last query and key keyFirst, plus
// c: query i and key keyFirst + j read column shift − i + j (shift = queries − 1). With rows of span =
// shift + key block + 1 values, query i's columns for the block's keys start at shift + i · (span − 1): the
// skewed scores are an ordinary matrix of stride span − 1, so OpenBLAS adds the content scores to them in
// place and multiplies the weights made of them with the values.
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
        , m_span(m_shift + attentionKeyBlock + 1)
        , m_lastQueryRow(length - first - queries)
        , m_withContent(std::make_unique_for_overwrite<float[]>(std::size_t(queries * size)))
        , m_withPosition(std::make_unique_for_overwrite<float[]>(std::size_t(queries * size)))
        , m_byDistance(std::make_unique_for_overwrite<float[]>(std::size_t(queries * m_span)))
        , m_carried(std::make_unique_for_overwrite<float[]>(std::size_t(queries * m_shift)))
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
        float* scores = m_byDistance.get() + m_shift;
        const std::int64_t stride = m_span - 1;
        for (std::int64_t keyFirst = 0; keyFirst < m_length; keyFirst += attentionKeyBlock) {
            const std::int64_t keys = std::min(attentionKeyBlock, m_length - keyFirst);
            scorePositions(keyFirst, keys);
            product(CblasTrans, m_queries, keys, m_size, m_withContent.get(),
                m_in.k + keyFirst * m_width + m_head, 1.0f, scores, stride, m_scale);
            for (std::int64_t i = 0; i < m_queries; ++i)
                weigh(i, scores + i * stride, keys, kernels);
            product(CblasNoTrans, m_queries, m_size, keys, scores, m_in.v + keyFirst * m_width + m_head, 1.0f,
                m_mixed.data(), m_size, 1.0f, stride);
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
    // out (rows × cols, stride ld) = alpha · a (rows × depth, stride lda, depth unless given) times b, whose
    // rows (keys or values) stand a width apart: transposed for scores, as it stands for the weighted values.
    void product(CBLAS_TRANSPOSE bTranspose, std::int64_t rows, std::int64_t cols, std::int64_t depth,
        const float* a, const float* b, float beta, float* out, std::int64_t ld, float alpha,
        std::int64_t lda = 0) const
    {
        cblas_sgemm(CblasRowMajor, CblasNoTrans, bTranspose, int(rows), int(cols), int(depth), alpha, a,
            int(lda ? lda : depth), b, int(m_width), beta, out, int(ld));
    }

    // Each key block needs shift + keys columns of position scores, of which the first shift are the last of
    // the previous block's, carried over before its scores overwrote them: only its keys' columns are new.
    void scorePositions(std::int64_t keyFirst, std::int64_t keys)
    {
        std::int64_t fresh = 0;
        if (keyFirst > 0) {
            for (std::int64_t i = 0; i < m_queries; ++i)
                std::copy_n(m_carried.get() + i * m_shift, m_shift, m_byDistance.get() + i * m_span);
            fresh = m_shift;
        }
        product(CblasTrans, m_queries, m_shift + keys - fresh, m_size, m_withPosition.get(),
            m_in.positions + (m_lastQueryRow + keyFirst + fresh) * m_width + m_head, 0.0f,
            m_byDistance.get() + fresh, m_span, m_scale);
        if (keyFirst + keys < m_length)
            for (std::int64_t i = 0; i < m_queries; ++i)
                std::copy_n(m_byDistance.get() + i * m_span + keys, m_shift, m_carried.get() + i * m_shift);
    }

    // Turns query i's scores into weights against the new largest score, rescaling what came before.
    void weigh(std::int64_t i, float* scores, std::int64_t keys, const KernelTable& kernels)
    {
        const float before = m_top[std::size_t(i)];
        const float largest = std::max(before, kernels.largest(scores, keys));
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
    std::unique_ptr<float[]> m_carried; // queries × shift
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
