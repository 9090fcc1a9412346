#include "Inference/ParakeetEncoderLayer.h"

#include "Inference/ElementwiseOps.h"
#include "Inference/Normalization.h"

#include <algorithm>
#include <cblas.h>
#include <cmath>
#include <limits>
#include <vector>

namespace tessary::inference {

namespace {

constexpr float encoderLayerBatchNormEpsilon = 1e-5f;

constexpr std::int64_t encoderLayerRowGrain = 8;

// x += scale · y over rows × width values, rows split over the pool.
void encoderLayerAddScaled(
    float* x, const float* y, float scale, std::int64_t rows, std::int64_t width, ThreadPool& pool)
{
    pool.parallelFor(rows, encoderLayerRowGrain, [&](std::int64_t begin, std::int64_t end) {
        for (std::int64_t i = begin * width; i < end * width; ++i)
            x[i] += scale * y[i];
    });
}

// SiLU over rows × width values, rows split over the pool.
void encoderLayerSilu(float* x, std::int64_t rows, std::int64_t width, ThreadPool& pool)
{
    pool.parallelFor(rows, encoderLayerRowGrain, [&](std::int64_t begin, std::int64_t end) {
        silu(x + begin * width, x + begin * width, (end - begin) * width);
    });
}

// LayerNorm of rows × width values, rows split over the pool.
void encoderLayerNorm(const ParakeetNorm& norm, const float* x, float* out, std::int64_t rows,
    std::int64_t width, ThreadPool& pool)
{
    pool.parallelFor(rows, encoderLayerRowGrain, [&](std::int64_t begin, std::int64_t end) {
        norm.apply(x + begin * width, out + begin * width, end - begin, width);
    });
}

// The inputs of one relative-position attention: rows of length × width (heads side by side), the projected
// positions (2·length − 1 rows, distance length − 1 first) and the per-head biases u and v.
struct EncoderLayerAttentionInputs {
    const float* q;
    const float* k;
    const float* v;
    const float* positions;
    const float* contentBias;
    const float* positionBias;
};

// Queries and keys per block of the blocked attention: its buffers hold a few blocks, whatever the length.
constexpr std::int64_t encoderLayerQueryBlock = 128;
constexpr std::int64_t encoderLayerKeyBlock = 512;

// The running softmax of one block of queries over the key blocks seen so far: per query the largest score,
// the sum of the exponentials below it and their weighted values.
struct EncoderLayerRunningSoftmax {
    std::vector<float> top;
    std::vector<float> sum;
    std::vector<float> mixed;

    EncoderLayerRunningSoftmax(std::int64_t queries, std::int64_t size)
        : top(std::size_t(queries), -std::numeric_limits<float>::infinity())
        , sum(std::size_t(queries), 0.0f)
        , mixed(std::size_t(queries * size), 0.0f)
    {
    }

    // Turns one query's scores into weights against the new largest score, rescaling what came before.
    void weigh(std::int64_t query, float* scores, std::int64_t keys, std::int64_t size)
    {
        float largest = top[std::size_t(query)];
        for (std::int64_t j = 0; j < keys; ++j)
            largest = std::max(largest, scores[j]);
        const float rescale = std::exp(top[std::size_t(query)] - largest);
        float added = 0.0f;
        for (std::int64_t j = 0; j < keys; ++j) {
            scores[j] = std::exp(scores[j] - largest);
            added += scores[j];
        }
        top[std::size_t(query)] = largest;
        sum[std::size_t(query)] = sum[std::size_t(query)] * rescale + added;
        for (std::int64_t c = 0; c < size; ++c)
            mixed[std::size_t(query * size + c)] *= rescale;
    }
};

// One block of queries [first, first + queries) of one head, over every key in blocks with a running
// softmax; writes its rows of the head's output.
void encoderLayerAttendBlock(const EncoderLayerAttentionInputs& in, float* mixed, std::int64_t head,
    std::int64_t first, std::int64_t queries, std::int64_t length, std::int64_t width, std::int64_t size)
{
    const float scale = 1.0f / std::sqrt(float(size));
    const int ld = int(width);
    std::vector<float> withContent(static_cast<std::size_t>(queries * size));
    std::vector<float> withPosition(withContent.size());
    for (std::int64_t i = 0; i < queries; ++i)
        for (std::int64_t c = 0; c < size; ++c) {
            const float query = in.q[(first + i) * width + head + c];
            withContent[std::size_t(i * size + c)] = query + in.contentBias[head + c];
            withPosition[std::size_t(i * size + c)] = query + in.positionBias[head + c];
        }
    const std::int64_t span = queries + encoderLayerKeyBlock - 1;
    std::vector<float> scores(static_cast<std::size_t>(queries * encoderLayerKeyBlock));
    std::vector<float> byDistance(static_cast<std::size_t>(queries * span));
    EncoderLayerRunningSoftmax running(queries, size);
    for (std::int64_t keyFirst = 0; keyFirst < length; keyFirst += encoderLayerKeyBlock) {
        const std::int64_t keys = std::min(encoderLayerKeyBlock, length - keyFirst);
        const std::int64_t distances = queries + keys - 1;
        // Rows of the positions for query i and key j: length − 1 − i + j; the block's first row is that of
        // its last query and first key. Each query's position scores, shifted to its keys, are the start the
        // content scores are added to.
        const std::int64_t firstRow = length - 1 - (first + queries - 1) + keyFirst;
        cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasTrans, int(queries), int(distances), int(size), scale,
            withPosition.data(), int(size), in.positions + firstRow * width + head, ld, 0.0f,
            byDistance.data(), int(distances));
        for (std::int64_t i = 0; i < queries; ++i)
            std::copy_n(
                byDistance.data() + i * distances + (queries - 1 - i), keys, scores.data() + i * keys);
        cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasTrans, int(queries), int(keys), int(size), scale,
            withContent.data(), int(size), in.k + keyFirst * width + head, ld, 1.0f, scores.data(),
            int(keys));
        for (std::int64_t i = 0; i < queries; ++i)
            running.weigh(i, scores.data() + i * keys, keys, size);
        cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, int(queries), int(size), int(keys), 1.0f,
            scores.data(), int(keys), in.v + keyFirst * width + head, ld, 1.0f, running.mixed.data(),
            int(size));
    }
    for (std::int64_t i = 0; i < queries; ++i)
        for (std::int64_t c = 0; c < size; ++c)
            mixed[(first + i) * width + head + c]
                = running.mixed[std::size_t(i * size + c)] / running.sum[std::size_t(i)];
}

// mixed (length × width) = per head softmax(((q + u)·kᵀ + shifted (q + v)·pᵀ) / √head size)·v over every
// key. The position scores of query i and key j are those of distance i − j, row length − 1 − i + j of the
// positions (row r holds distance length − 1 − r). Blocks of queries of every head run in parallel, each
// over the keys in blocks with a running softmax, so memory grows with the length, not its square.
void encoderLayerRelativeAttention(const EncoderLayerAttentionInputs& in, float* mixed, std::int64_t length,
    std::int64_t width, std::int64_t heads, ThreadPool& pool)
{
    const std::int64_t size = width / heads;
    const std::int64_t blocks = (length + encoderLayerQueryBlock - 1) / encoderLayerQueryBlock;
    pool.parallelFor(heads * blocks, 1, [&](std::int64_t begin, std::int64_t end) {
        for (std::int64_t task = begin; task < end; ++task) {
            const std::int64_t first = (task % blocks) * encoderLayerQueryBlock;
            const std::int64_t queries = std::min(encoderLayerQueryBlock, length - first);
            encoderLayerAttendBlock(in, mixed, (task / blocks) * size, first, queries, length, width, size);
        }
    });
}

} // namespace

ParakeetEncoderLayer::FeedForward ParakeetEncoderLayer::readFeedForward(const GGUFFile& file,
    const std::string& prefix, const std::string& name, const ParakeetHyperparameters& p)
{
    return { ParakeetNorm::read(file, prefix + "norm_" + name, p.modelWidth),
        ParakeetLinear::read(
            file, prefix + name + ".linear1", p.feedForwardWidth, p.modelWidth, p.activations),
        ParakeetLinear::read(
            file, prefix + name + ".linear2", p.modelWidth, p.feedForwardWidth, p.activations) };
}

ParakeetEncoderLayer::ParakeetEncoderLayer(
    const GGUFFile& file, const ParakeetHyperparameters& p, std::int64_t index)
    : m_width(p.modelWidth)
    , m_heads(p.headCount)
    , m_kernel(p.convKernel)
{
    const std::string prefix = "encoder.layers." + std::to_string(index) + ".";
    const std::int64_t d = m_width;
    m_firstFeedForward = readFeedForward(file, prefix, "feed_forward1", p);
    m_secondFeedForward = readFeedForward(file, prefix, "feed_forward2", p);
    m_attentionNorm = ParakeetNorm::read(file, prefix + "norm_self_att", d);
    m_query = ParakeetLinear::read(file, prefix + "self_attn.linear_q", d, d, p.activations);
    m_key = ParakeetLinear::read(file, prefix + "self_attn.linear_k", d, d, p.activations);
    m_value = ParakeetLinear::read(file, prefix + "self_attn.linear_v", d, d, p.activations);
    m_output = ParakeetLinear::read(file, prefix + "self_attn.linear_out", d, d, p.activations);
    m_position = ParakeetLinear::read(file, prefix + "self_attn.linear_pos", d, d, p.activations);
    m_contentBias = requireParakeetFloats(file, prefix + "self_attn.pos_bias_u", { m_heads, d / m_heads });
    m_positionBias = requireParakeetFloats(file, prefix + "self_attn.pos_bias_v", { m_heads, d / m_heads });
    m_convolutionNorm = ParakeetNorm::read(file, prefix + "norm_conv", d);
    m_expand = ParakeetLinear::read(file, prefix + "conv.pointwise_conv1", 2 * d, d, p.activations);
    m_project = ParakeetLinear::read(file, prefix + "conv.pointwise_conv2", d, d, p.activations);
    foldConvolutionNorm(file, prefix + "conv.");
    m_outputNorm = ParakeetNorm::read(file, prefix + "norm_out", d);
}

void ParakeetEncoderLayer::foldConvolutionNorm(const GGUFFile& file, const std::string& prefix)
{
    const std::int64_t d = m_width;
    const float* weight = requireParakeetFloats(file, prefix + "depthwise_conv.weight", { d, m_kernel });
    const float* bias = optionalParakeetFloats(file, prefix + "depthwise_conv.bias", { d });
    const float* mean = requireParakeetFloats(file, prefix + "batch_norm.running_mean", { d });
    const float* variance = requireParakeetFloats(file, prefix + "batch_norm.running_var", { d });
    const float* gamma = requireParakeetFloats(file, prefix + "batch_norm.weight", { d });
    const float* beta = requireParakeetFloats(file, prefix + "batch_norm.bias", { d });
    std::vector<float> folded(static_cast<std::size_t>(d * m_kernel));
    m_depthwiseBias.resize(std::size_t(d));
    foldBatchNorm(weight, bias, mean, variance, gamma, beta, encoderLayerBatchNormEpsilon, d, m_kernel,
        folded.data(), m_depthwiseBias.data());
    // Tap-major, so the time loop runs over contiguous channels.
    m_depthwise.resize(folded.size());
    for (std::int64_t c = 0; c < d; ++c)
        for (std::int64_t tap = 0; tap < m_kernel; ++tap)
            m_depthwise[std::size_t(tap * d + c)] = folded[std::size_t(c * m_kernel + tap)];
}

void ParakeetEncoderLayer::apply(
    float* x, std::int64_t length, const float* positions, ThreadPool& pool) const
{
    feedForward(m_firstFeedForward, x, length, pool);
    attention(x, length, positions, pool);
    convolution(x, length, pool);
    feedForward(m_secondFeedForward, x, length, pool);
    encoderLayerNorm(m_outputNorm, x, x, length, m_width, pool);
}

void ParakeetEncoderLayer::feedForward(
    const FeedForward& block, float* x, std::int64_t length, ThreadPool& pool) const
{
    std::vector<float> normed(static_cast<std::size_t>(length * m_width));
    std::vector<float> hidden(static_cast<std::size_t>(length * block.first.outputs()));
    encoderLayerNorm(block.norm, x, normed.data(), length, m_width, pool);
    block.first.apply(normed.data(), length, hidden.data(), pool);
    encoderLayerSilu(hidden.data(), length, block.first.outputs(), pool);
    block.second.apply(hidden.data(), length, normed.data(), pool);
    encoderLayerAddScaled(x, normed.data(), 0.5f, length, m_width, pool);
}

void ParakeetEncoderLayer::attention(
    float* x, std::int64_t length, const float* positions, ThreadPool& pool) const
{
    const auto size = std::size_t(length * m_width);
    std::vector<float> normed(size), q(size), k(size), v(size), mixed(size);
    std::vector<float> projected(static_cast<std::size_t>((2 * length - 1) * m_width));
    encoderLayerNorm(m_attentionNorm, x, normed.data(), length, m_width, pool);
    m_query.apply(normed.data(), length, q.data(), pool);
    m_key.apply(normed.data(), length, k.data(), pool);
    m_value.apply(normed.data(), length, v.data(), pool);
    m_position.apply(positions, 2 * length - 1, projected.data(), pool);
    encoderLayerRelativeAttention(
        { q.data(), k.data(), v.data(), projected.data(), m_contentBias, m_positionBias }, mixed.data(),
        length, m_width, m_heads, pool);
    m_output.apply(mixed.data(), length, normed.data(), pool);
    encoderLayerAddScaled(x, normed.data(), 1.0f, length, m_width, pool);
}

void ParakeetEncoderLayer::convolution(float* x, std::int64_t length, ThreadPool& pool) const
{
    const std::int64_t d = m_width;
    std::vector<float> normed(static_cast<std::size_t>(length * d));
    std::vector<float> expanded(static_cast<std::size_t>(length * 2 * d));
    std::vector<float> gated(static_cast<std::size_t>(length * d));
    encoderLayerNorm(m_convolutionNorm, x, normed.data(), length, d, pool);
    m_expand.apply(normed.data(), length, expanded.data(), pool);
    pool.parallelFor(length, encoderLayerRowGrain, [&](std::int64_t begin, std::int64_t end) {
        glu(expanded.data() + begin * 2 * d, gated.data() + begin * d, end - begin, d);
    });
    // Depthwise over time, time-major, with the folded batch norm; then SiLU.
    const std::int64_t pad = m_kernel / 2;
    pool.parallelFor(length, 16, [&](std::int64_t begin, std::int64_t end) {
        for (std::int64_t t = begin; t < end; ++t) {
            float* out = normed.data() + t * d;
            for (std::int64_t c = 0; c < d; ++c)
                out[c] = m_depthwiseBias[std::size_t(c)];
            for (std::int64_t tap = 0; tap < m_kernel; ++tap) {
                const std::int64_t source = t + tap - pad;
                if (source < 0 || source >= length)
                    continue;
                const float* in = gated.data() + source * d;
                const float* taps = m_depthwise.data() + tap * d;
                for (std::int64_t c = 0; c < d; ++c)
                    out[c] += taps[c] * in[c];
            }
        }
    });
    encoderLayerSilu(normed.data(), length, d, pool);
    m_project.apply(normed.data(), length, gated.data(), pool);
    encoderLayerAddScaled(x, gated.data(), 1.0f, length, d, pool);
}

} // namespace tessary::inference
