#pragma once

#include "Inference/ActivationPrecision.h"
#include "Inference/KVCache.h"
#include "Inference/QwenConfig.h"
#include "Inference/RotaryEmbedding.h"
#include "Inference/SafetensorsShards.h"
#include "Inference/Tensor.h"
#include "Inference/ThreadPool.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace tessary::inference {

// A Qwen3 decoder over the memory-mapped safetensors of a tier folder. Each layer is
// h = x + o(attention(norm₁ x)), out = h + down(silu(gate(norm₂ h)) · up(norm₂ h)), with queries and keys
// RMS-normed per head before the rotary embedding; the final norm feeds the logits (the embedding's own
// matrix when the embeddings are tied). Quantised weights stay packed in the mapped files; activations and
// sums are f32; keys and values go through the f16 cache, the current position's too. The model is
// read-only after loading, so one model serves any number of caches.
class QwenModel {
public:
    // Reads config.json and every .safetensors file of `folder` (nothing else is opened). Throws
    // ModelFileError naming the file and key, or the tensor, that is missing, misshaped or unknown. The
    // products of quantised weights take their activations at `precision` (see ActivationPrecision) in
    // forward(), which decodes and verifies drafts: split int8 unless asked otherwise, whose logits stay
    // within a tenth of a percent of exact ones for some 10-20 % more CPU time per decoded token than plain
    // int8 on two threads (less where reading the weights sets the pace), whose error is some forty times
    // larger. prefill() takes them at `promptPrecision`: a prompt's products
    // of hundreds of rows are bound by their arithmetic, which plain int8 halves, and only the keys and
    // values they leave in the cache reach the logits (bench/QwenDecoderBenchmark.cpp prints the error and
    // speed of each choice).
    static std::shared_ptr<const QwenModel> load(const std::filesystem::path& folder,
        ThreadPool& pool = ThreadPool::shared(),
        ActivationPrecision precision = ActivationPrecision::SplitInt8,
        ActivationPrecision promptPrecision = ActivationPrecision::Int8);

    const QwenConfig& config() const { return m_config; }
    // One empty cache per layer.
    std::vector<KVCache> newCache() const;

    // Runs `tokens` after the positions the caches hold (one cache per layer, all of one length) and
    // appends them to the caches. Returns the logits of the last `logitRows` tokens (row-major, vocabSize
    // each); none when `logitRows` is 0. Throws std::invalid_argument for a token outside the vocabulary.
    std::vector<float> forward(std::span<const std::int32_t> tokens, std::span<KVCache* const> caches,
        std::int64_t logitRows = 1) const;

    // Runs the prompt `tokens` like forward() without logits, at the prompt precision: only the caches
    // change.
    void prefill(std::span<const std::int32_t> tokens, std::span<KVCache* const> caches) const;

    QwenModel(const QwenModel&) = delete;
    QwenModel& operator=(const QwenModel&) = delete;

private:
    struct Layer {
        std::vector<float> inputNorm;
        std::vector<float> postAttentionNorm;
        std::vector<float> queryNorm;
        std::vector<float> keyNorm;
        Tensor query;
        Tensor key;
        Tensor value;
        Tensor output;
        Tensor gate;
        Tensor up;
        Tensor down;
    };

    // The activations of one layer for a run's tokens, allocated once per run and reused by every layer.
    struct LayerBuffers;

    QwenModel(QwenConfig config, SafetensorsShards shards, ThreadPool& pool, ActivationPrecision precision,
        ActivationPrecision promptPrecision);
    std::vector<float> run(std::span<const std::int32_t> tokens, std::span<KVCache* const> caches,
        std::int64_t logitRows, ActivationPrecision precision) const;
    void runLayer(const Layer& layer, KVCache& cache, float* x, std::int64_t tokens,
        ActivationPrecision precision, LayerBuffers& buffers) const;
    void runMlp(const Layer& layer, float* x, const float* attended, std::int64_t tokens,
        ActivationPrecision precision, LayerBuffers& buffers) const;
    // body(begin, end) over the token rows [0, tokens), split over the pool when there are many.
    void forTokens(
        std::int64_t tokens, const std::function<void(std::int64_t begin, std::int64_t end)>& body) const;

    friend class QwenWeightBinder;

    QwenConfig m_config;
    SafetensorsShards m_shards;
    ThreadPool& m_pool;
    ActivationPrecision m_precision;
    ActivationPrecision m_promptPrecision;
    RotaryEmbedding m_rope;
    Tensor m_embedding;
    Tensor m_head;
    std::vector<float> m_finalNorm;
    std::vector<Layer> m_layers;
};

} // namespace tessary::inference
