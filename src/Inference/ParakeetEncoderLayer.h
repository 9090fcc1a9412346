#pragma once

#include "Inference/GGUFFile.h"
#include "Inference/ParakeetHyperparameters.h"
#include "Inference/ParakeetLayerBuffers.h"
#include "Inference/ParakeetTensors.h"
#include "Inference/ThreadPool.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tessary::inference {

// One FastConformer block: ½·feed-forward, relative-position self-attention, the convolution module (with
// its batch norm folded into the depthwise kernel at load), ½·feed-forward and a final LayerNorm; every
// sub-block adds to its input.
class ParakeetEncoderLayer {
public:
    ParakeetEncoderLayer(const GGUFFile& file, const ParakeetHyperparameters& parameters, std::int64_t index);

    // Updates x (length × width) in place; positions holds 2·length − 1 sinusoidal rows (distance
    // length − 1 first).
    void apply(float* x, std::int64_t length, const float* positions, ParakeetLayerBuffers& buffers,
        ThreadPool& pool) const;

private:
    struct FeedForward {
        ParakeetNorm norm;
        ParakeetLinear first;
        ParakeetLinear second;
    };

    static FeedForward readFeedForward(const GGUFFile& file, const std::string& prefix,
        const std::string& name, const ParakeetHyperparameters& p);
    void feedForward(const FeedForward& block, float* x, std::int64_t length, ParakeetLayerBuffers& buffers,
        ThreadPool& pool) const;
    void attention(float* x, std::int64_t length, const float* positions, ParakeetLayerBuffers& buffers,
        ThreadPool& pool) const;
    void convolution(float* x, std::int64_t length, ParakeetLayerBuffers& buffers, ThreadPool& pool) const;
    void foldConvolutionNorm(const GGUFFile& file, const std::string& prefix);

    std::int64_t m_width;
    std::int64_t m_heads;
    std::int64_t m_kernel;
    FeedForward m_firstFeedForward;
    FeedForward m_secondFeedForward;
    ParakeetNorm m_attentionNorm;
    ParakeetLinear m_query;
    ParakeetLinear m_key;
    ParakeetLinear m_value;
    ParakeetLinear m_output;
    ParakeetLinear m_position;
    const float* m_contentBias;
    const float* m_positionBias;
    ParakeetNorm m_convolutionNorm;
    ParakeetLinear m_expand;
    std::vector<float> m_depthwise; // kernel × width
    std::vector<float> m_depthwiseBias;
    ParakeetLinear m_project;
    ParakeetNorm m_outputNorm;
};

} // namespace tessary::inference
