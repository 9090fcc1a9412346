#include "Inference/QwenConfig.h"

#include "Inference/ModelFileError.h"
#include "Inference/ModelJsonFile.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace tessary::inference {

namespace {

using Json = nlohmann::json;

// A value as an error message shows it: scalars as written, lists and objects by their kind only, so no
// untrusted subtree is printed.
std::string shown(const Json& value)
{
    if (value.is_array())
        return "a list";
    if (value.is_object())
        return "an object";
    return value.dump();
}

struct QwenConfigReader {
    const Json& document;
    const std::string& file;

    [[noreturn]] void fail(const std::string& key, const std::string& problem) const
    {
        throw ModelFileError(file + " key '" + key + "'", problem);
    }

    const Json& required(const std::string& key) const
    {
        const auto found = document.find(key);
        if (found == document.end() || found->is_null())
            fail(key, "is missing");
        return *found;
    }

    std::int64_t positive(const std::string& key) const
    {
        const Json& value = required(key);
        if (!value.is_number_integer() || value.get<std::int64_t>() <= 0)
            fail(key, "is not a positive integer");
        return value.get<std::int64_t>();
    }

    double number(const std::string& key) const
    {
        const Json& value = required(key);
        if (!value.is_number() || value.get<double>() <= 0)
            fail(key, "is not a positive number");
        return value.get<double>();
    }

    bool boolean(const std::string& key, bool fallback) const
    {
        const auto found = document.find(key);
        if (found == document.end() || found->is_null())
            return fallback;
        if (!found->is_boolean())
            fail(key, "is not true or false");
        return found->get<bool>();
    }

    // a × b, refused when it does not fit in 64 bits (the model's widths and matrix sizes are such products).
    std::int64_t product(std::int64_t a, std::int64_t b, const std::string& key) const
    {
        std::int64_t result = 0;
        if (__builtin_mul_overflow(a, b, &result))
            fail(key, "makes a shape too large to compute");
        return result;
    }

    void absentOrFalse(const std::string& key) const
    {
        const auto found = document.find(key);
        if (found != document.end() && !found->is_null() && *found != Json(false))
            fail(key, "is not supported");
    }

    std::vector<std::int32_t> tokenIds(const std::string& key) const
    {
        const auto found = document.find(key);
        if (found == document.end() || found->is_null())
            return {};
        std::vector<std::int32_t> ids;
        auto add = [&](const Json& id) {
            if (!id.is_number_integer() || id.get<std::int64_t>() < 0
                || id.get<std::int64_t>() > std::numeric_limits<std::int32_t>::max())
                fail(key, "is not a token id or a list of them");
            ids.push_back(id.get<std::int32_t>());
        };
        if (!found->is_array()) {
            add(*found);
            return ids;
        }
        for (const Json& id : *found)
            add(id);
        return ids;
    }

    QuantSpec quantSpec(const Json& object, const std::string& key) const
    {
        if (!object.is_object())
            fail(key, "is not an object");
        const auto bits = object.find("bits");
        const auto group = object.find("group_size");
        if (bits == object.end() || !bits->is_number_integer())
            fail(key + ".bits", "is missing or not an integer");
        if (group == object.end() || !group->is_number_integer())
            fail(key + ".group_size", "is missing or not an integer");
        if (*bits != 4 && *bits != 8)
            fail(key + ".bits", "is " + bits->dump() + "; only 4 and 8 bits are supported");
        if (*group != 32 && *group != 64 && *group != 128)
            fail(
                key + ".group_size", "is " + group->dump() + "; only groups of 32, 64 and 128 are supported");
        const auto mode = object.find("mode");
        if (mode != object.end() && *mode != Json("affine"))
            fail(key + ".mode", "is " + shown(*mode) + "; only affine quantisation is supported");
        return { bits->get<int>(), group->get<std::int64_t>() };
    }

    void quantization(QwenConfig& config) const
    {
        const auto found = document.find("quantization");
        if (found == document.end() || found->is_null())
            return;
        config.quantization = quantSpec(*found, "quantization");
        for (const auto& [name, value] : found->items()) {
            if (name == "bits" || name == "group_size" || name == "mode")
                continue;
            const std::string key = "quantization." + name;
            if (value == Json(false))
                config.overrides.emplace(name, std::nullopt);
            else
                config.overrides.emplace(name, quantSpec(value, key));
        }
    }
};

} // namespace

QwenConfig QwenConfig::fromFile(const std::filesystem::path& path)
{
    return fromJson(ModelJsonFile::readObject(path, ModelJsonFile::smallFileBytes), path.filename().string());
}

QwenConfig QwenConfig::fromJson(const nlohmann::json& document, const std::string& fileName)
{
    const QwenConfigReader reader { document, fileName };
    const Json& type = reader.required("model_type");
    if (type != Json("qwen3"))
        reader.fail("model_type", "is " + shown(type) + "; only \"qwen3\" models are supported");
    reader.absentOrFalse("rope_scaling");
    reader.absentOrFalse("attention_bias");
    reader.absentOrFalse("mlp_bias");
    QwenConfig config;
    config.hiddenSize = reader.positive("hidden_size");
    config.intermediateSize = reader.positive("intermediate_size");
    config.layers = reader.positive("num_hidden_layers");
    config.heads = reader.positive("num_attention_heads");
    config.kvHeads = reader.positive("num_key_value_heads");
    config.headDim = reader.positive("head_dim");
    config.vocabSize = reader.positive("vocab_size");
    config.rmsNormEps = reader.number("rms_norm_eps");
    config.ropeTheta = reader.number("rope_theta");
    config.tieWordEmbeddings = reader.boolean("tie_word_embeddings", false);
    config.eosTokenIds = reader.tokenIds("eos_token_id");
    if (config.heads % config.kvHeads != 0)
        reader.fail("num_key_value_heads", "does not divide num_attention_heads");
    if (config.headDim % 2 != 0)
        reader.fail("head_dim", "is odd");
    const auto queryWidth = reader.product(config.heads, config.headDim, "head_dim");
    reader.product(queryWidth, config.hiddenSize, "head_dim");
    reader.product(config.intermediateSize, config.hiddenSize, "intermediate_size");
    reader.product(config.vocabSize, config.hiddenSize, "vocab_size");
    reader.quantization(config);
    return config;
}

std::optional<QuantSpec> QwenConfig::quantFor(const std::string& path) const
{
    const auto found = overrides.find(path);
    if (found != overrides.end())
        return found->second;
    return quantization;
}

} // namespace tessary::inference
