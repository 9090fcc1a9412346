#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tessary::inference {

// How one module's weight is quantised: w = scale · q + bias over groups of `groupSize` values of `bits`.
struct QuantSpec {
    int bits = 4;
    std::int64_t groupSize = 64;

    friend bool operator==(const QuantSpec&, const QuantSpec&) = default;
};

// The config.json of a Qwen3 tier folder. Every key the model needs is required and checked for its type;
// anything the runtime does not implement (another model type, scaled rotary positions, projection biases,
// quantisation other than affine 4 or 8 bits in groups of 32, 64 or 128) is refused. Errors are
// ModelFileError naming the file and the key.
struct QwenConfig {
    std::int64_t hiddenSize = 0;
    std::int64_t intermediateSize = 0;
    std::int64_t layers = 0;
    std::int64_t heads = 0;
    std::int64_t kvHeads = 0;
    std::int64_t headDim = 0;
    std::int64_t vocabSize = 0;
    double rmsNormEps = 1e-6;
    double ropeTheta = 1e6;
    bool tieWordEmbeddings = false;
    std::vector<std::int32_t> eosTokenIds;
    // The whole model's quantisation, when it has one.
    std::optional<QuantSpec> quantization;
    // Per-module overrides keyed by module path ("model.layers.0.mlp.down_proj"); none means stored dense.
    std::map<std::string, std::optional<QuantSpec>, std::less<>> overrides;

    static QwenConfig fromFile(const std::filesystem::path& path);
    static QwenConfig fromJson(const nlohmann::json& document, const std::string& fileName);

    // The quantisation of the module at `path` when it is stored quantised, or none when the config says it
    // is dense.
    std::optional<QuantSpec> quantFor(const std::string& path) const;
};

} // namespace tessary::inference
