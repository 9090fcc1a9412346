#include "Inference/ParakeetEncoderLayer.h"

#include "Inference/KernelTable.h"
#include "Inference/Normalization.h"
#include "Inference/ParakeetRelativeAttention.h"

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
        dispatchedKernels().silu(x + begin * width, x + begin * width, (end - begin) * width);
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

void ParakeetEncoderLayer::apply(float* x, std::int64_t length, const float* positions,
    ParakeetLayerBuffers& buffers, ThreadPool& pool) const
{
    feedForward(m_firstFeedForward, x, length, buffers, pool);
    attention(x, length, positions, buffers, pool);
    convolution(x, length, buffers, pool);
    feedForward(m_secondFeedForward, x, length, buffers, pool);
    encoderLayerNorm(m_outputNorm, x, x, length, m_width, pool);
}

void ParakeetEncoderLayer::feedForward(const FeedForward& block, float* x, std::int64_t length,
    ParakeetLayerBuffers& buffers, ThreadPool& pool) const
{
    float* normed = buffers.normed.get();
    float* hidden = buffers.wide.get();
    encoderLayerNorm(block.norm, x, normed, length, m_width, pool);
    block.first.apply(normed, length, hidden, pool);
    encoderLayerSilu(hidden, length, block.first.outputs(), pool);
    block.second.apply(hidden, length, normed, pool);
    encoderLayerAddScaled(x, normed, 0.5f, length, m_width, pool);
}

void ParakeetEncoderLayer::attention(float* x, std::int64_t length, const float* positions,
    ParakeetLayerBuffers& buffers, ThreadPool& pool) const
{
    const std::int64_t size = length * m_width;
    float* normed = buffers.normed.get();
    float* q = buffers.wide.get();
    float* k = q + size;
    float* v = k + size;
    float* mixed = v + size;
    float* projected = buffers.positions.get();
    encoderLayerNorm(m_attentionNorm, x, normed, length, m_width, pool);
    m_query.apply(normed, length, q, pool);
    m_key.apply(normed, length, k, pool);
    m_value.apply(normed, length, v, pool);
    m_position.apply(positions, 2 * length - 1, projected, pool);
    const ParakeetRelativeAttention attention { q, k, v, projected, m_contentBias, m_positionBias };
    attention.apply(mixed, length, m_width, m_heads, pool, dispatchedKernels());
    m_output.apply(mixed, length, normed, pool);
    encoderLayerAddScaled(x, normed, 1.0f, length, m_width, pool);
}

void ParakeetEncoderLayer::convolution(
    float* x, std::int64_t length, ParakeetLayerBuffers& buffers, ThreadPool& pool) const
{
    const std::int64_t d = m_width;
    float* normed = buffers.normed.get();
    float* expanded = buffers.wide.get();
    float* gated = expanded + length * 2 * d;
    encoderLayerNorm(m_convolutionNorm, x, normed, length, d, pool);
    m_expand.apply(normed, length, expanded, pool);
    // The first half of each expanded row gated by its second half.
    const KernelTable& kernels = dispatchedKernels();
    pool.parallelFor(length, encoderLayerRowGrain, [&](std::int64_t begin, std::int64_t end) {
        for (std::int64_t t = begin; t < end; ++t)
            kernels.gatedValues(expanded + t * 2 * d, expanded + t * 2 * d + d, gated + t * d, d);
    });
    // Depthwise over time, time-major, with the folded batch norm; then SiLU.
    const std::int64_t pad = m_kernel / 2;
    pool.parallelFor(length, 16, [&](std::int64_t begin, std::int64_t end) {
        for (std::int64_t t = begin; t < end; ++t) {
            float* out = normed + t * d;
            for (std::int64_t c = 0; c < d; ++c)
                out[c] = m_depthwiseBias[std::size_t(c)];
            for (std::int64_t tap = 0; tap < m_kernel; ++tap) {
                const std::int64_t source = t + tap - pad;
                if (source < 0 || source >= length)
                    continue;
                const float* in = gated + source * d;
                const float* taps = m_depthwise.data() + tap * d;
                for (std::int64_t c = 0; c < d; ++c)
                    out[c] += taps[c] * in[c];
            }
        }
    });
    encoderLayerSilu(normed, length, d, pool);
    m_project.apply(normed, length, gated, pool);
    encoderLayerAddScaled(x, gated, 1.0f, length, d, pool);
}

} // namespace tessary::inference
