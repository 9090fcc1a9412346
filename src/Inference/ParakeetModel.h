#pragma once

#include "Inference/GGUFFile.h"
#include "Inference/ParakeetDetokenizer.h"
#include "Inference/ParakeetEncoder.h"
#include "Inference/ParakeetFeatures.h"
#include "Inference/ParakeetGreedyDecoder.h"
#include "Inference/ParakeetHyperparameters.h"
#include "Inference/ParakeetJoint.h"
#include "Inference/ParakeetPrediction.h"
#include "Inference/ThreadPool.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tessary::inference {

// A Parakeet TDT speech model in a memory-mapped GGUF file (layout: docs/parakeet-gguf.md): 16 kHz mono
// samples to features, the encoder, greedy TDT decoding and the SentencePiece pieces joined into text.
class ParakeetModel {
public:
    // Throws ModelFileError when the file is unreadable, of another architecture, or lacks a tensor or
    // holds one of the wrong shape or type. The model's products split over the pool and call OpenBLAS
    // inside its tasks, so opening one sets OpenBLAS to a single thread for the process.
    // The products of quantised weights take their activations at `precision` (see ActivationPrecision).
    static std::unique_ptr<ParakeetModel> open(const std::filesystem::path& path,
        ThreadPool& pool = ThreadPool::shared(), ActivationPrecision precision = ActivationPrecision::Float);

    ParakeetModel(const ParakeetModel&) = delete;
    ParakeetModel& operator=(const ParakeetModel&) = delete;

    const ParakeetHyperparameters& parameters() const { return m_parameters; }

    std::vector<float> features(std::span<const float> samples) const;
    // features: frames × mels; returns steps × model width.
    std::vector<float> encode(const std::vector<float>& features) const;
    std::vector<std::int64_t> decode(const std::vector<float>& encoded) const;
    // The tokens as SentencePiece decodes them (see ParakeetDetokenizer).
    std::string text(const std::vector<std::int64_t>& tokens) const;
    std::string transcribe(std::span<const float> samples) const;

    const ParakeetPrediction& prediction() const { return m_prediction; }
    const ParakeetJoint& joint() const { return m_joint; }
    ThreadPool& pool() const { return m_pool; }

private:
    ParakeetModel(GGUFFile file, ThreadPool& pool, ActivationPrecision precision);

    GGUFFile m_file;
    ParakeetHyperparameters m_parameters;
    ParakeetFeatures m_features;
    ParakeetEncoder m_encoder;
    ParakeetPrediction m_prediction;
    ParakeetJoint m_joint;
    ParakeetGreedyDecoder m_decoder;
    ParakeetDetokenizer m_detokenizer;
    ThreadPool& m_pool;
};

} // namespace tessary::inference
