#include "Inference/ParakeetModel.h"

#include "Inference/ModelFileError.h"
#include "Inference/ParakeetTensors.h"

#include <cblas.h>

namespace tessary::inference {

namespace {

std::span<const float> modelWindow(const GGUFFile& file, const ParakeetHyperparameters& p)
{
    return { requireParakeetFloats(file, "features.window", { p.windowLength }),
        std::size_t(p.windowLength) };
}

std::span<const float> modelMelFilters(const GGUFFile& file, const ParakeetHyperparameters& p)
{
    const std::int64_t bins = p.fftSize / 2 + 1;
    return { requireParakeetFloats(file, "features.mel_filters", { p.melCount, bins }),
        std::size_t(p.melCount * bins) };
}

ParakeetHyperparameters modelParameters(const GGUFFile& file, ActivationPrecision precision)
{
    ParakeetHyperparameters parameters = ParakeetHyperparameters::read(file);
    parameters.activations = precision;
    return parameters;
}

// The pieces and their SentencePiece types, one per vocabulary entry.
ParakeetDetokenizer modelDetokenizer(const GGUFFile& file, const ParakeetHyperparameters& p)
{
    const GGUFValue* tokens = file.find("tokenizer.ggml.tokens");
    const auto* pieces = tokens ? std::get_if<GGUFArray>(&tokens->value) : nullptr;
    if (!pieces || pieces->elementType != GGUFValueType::String
        || std::int64_t(pieces->count) != p.vocabularySize)
        throw ModelFileError("tokenizer.ggml.tokens", "is not an array of one string per piece");
    const GGUFValue* types = file.find("tokenizer.ggml.token_type");
    const auto* kinds = types ? std::get_if<GGUFArray>(&types->value) : nullptr;
    if (kinds && (kinds->elementType != GGUFValueType::I32 || kinds->count != pieces->count))
        throw ModelFileError("tokenizer.ggml.token_type", "is not an array of one i32 per piece");
    std::vector<std::string> texts(pieces->strings.begin(), pieces->strings.end());
    std::vector<std::int32_t> kindValues;
    for (std::uint64_t i = 0; kinds && i < kinds->count; ++i)
        kindValues.push_back(kinds->number<std::int32_t>(i));
    return ParakeetDetokenizer(texts, kindValues);
}

} // namespace

std::unique_ptr<ParakeetModel> ParakeetModel::open(
    const std::filesystem::path& path, ThreadPool& pool, ActivationPrecision precision)
{
    return std::unique_ptr<ParakeetModel>(new ParakeetModel(GGUFFile::open(path), pool, precision));
}

ParakeetModel::ParakeetModel(GGUFFile file, ThreadPool& pool, ActivationPrecision precision)
    : m_file(std::move(file))
    , m_parameters(modelParameters(m_file, precision))
    , m_features(m_parameters, modelWindow(m_file, m_parameters), modelMelFilters(m_file, m_parameters))
    , m_encoder(m_file, m_parameters)
    , m_prediction(m_file, m_parameters)
    , m_joint(m_file, m_parameters)
    , m_decoder(m_parameters, m_prediction, m_joint)
    , m_detokenizer(modelDetokenizer(m_file, m_parameters))
    , m_pool(pool)
{
    // The model's products split over the pool and call OpenBLAS inside its tasks, one thread each.
    openblas_set_num_threads(1);
}

std::vector<float> ParakeetModel::features(std::span<const float> samples) const
{
    return m_features.compute(samples, m_pool);
}

std::vector<float> ParakeetModel::encode(const std::vector<float>& features) const
{
    return m_encoder.encode(features.data(), std::int64_t(features.size()) / m_parameters.melCount, m_pool);
}

std::vector<std::int64_t> ParakeetModel::decode(const std::vector<float>& encoded) const
{
    return m_decoder.decode(encoded.data(), std::int64_t(encoded.size()) / m_parameters.modelWidth, m_pool);
}

std::string ParakeetModel::text(const std::vector<std::int64_t>& tokens) const
{
    return m_detokenizer.text(tokens);
}

std::string ParakeetModel::transcribe(std::span<const float> samples) const
{
    if (samples.empty())
        return {};
    return text(decode(encode(features(samples))));
}

} // namespace tessary::inference
