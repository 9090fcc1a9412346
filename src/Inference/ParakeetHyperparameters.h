#pragma once

#include "Inference/ActivationPrecision.h"

#include <cstdint>
#include <vector>

namespace tessary::inference {

class GGUFFile;

// The sizes and constants of a Parakeet TDT model, read from the "parakeet.*" metadata of its GGUF file.
struct ParakeetHyperparameters {
    std::int64_t sampleRate = 16000;
    std::int64_t melCount = 128;
    std::int64_t fftSize = 512;
    std::int64_t windowLength = 400;
    std::int64_t hopLength = 160;
    float preemphasis = 0.97f;

    std::int64_t layerCount = 24;
    std::int64_t modelWidth = 1024;
    std::int64_t headCount = 8;
    std::int64_t feedForwardWidth = 4096;
    std::int64_t convKernel = 9;
    std::int64_t subsamplingChannels = 256;
    bool scaleInput = true;
    // Not in the file: how the products of quantised weights take their activations (ParakeetModel::open).
    ActivationPrecision activations = ActivationPrecision::Float;

    std::int64_t predictionWidth = 640;
    std::int64_t predictionLayers = 2;
    std::int64_t jointWidth = 640;
    std::int64_t vocabularySize = 8192;
    std::int64_t blankId = 8192;
    std::vector<std::int64_t> durations { 0, 1, 2, 3, 4 };
    std::int64_t maximumSymbolsPerFrame = 10;

    // Throws ModelFileError when the file is not of the "parakeet-tdt" architecture or a value is missing
    // or out of range.
    static ParakeetHyperparameters read(const GGUFFile& file);

    // The feature frames after three stride-2 convolutions.
    static std::int64_t subsampledLength(std::int64_t frames);
    // The token logits (pieces and blank) before the duration logits in the joint's output.
    std::int64_t tokenLogits() const { return vocabularySize + 1; }
    std::int64_t jointOutputs() const { return tokenLogits() + std::int64_t(durations.size()); }
};

} // namespace tessary::inference
