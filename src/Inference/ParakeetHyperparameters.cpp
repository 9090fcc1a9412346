#include "Inference/ParakeetHyperparameters.h"

#include "Inference/GGUFFile.h"
#include "Inference/ModelFileError.h"

#include <string>

namespace tessary::inference {

namespace {

constexpr std::int64_t parakeetLargestSize = std::int64_t(1) << 20;

std::int64_t parakeetSize(const GGUFFile& file, const std::string& key, std::int64_t smallest = 1)
{
    const auto value = file.unsignedInteger(key);
    if (!value)
        throw ModelFileError(key, "is missing or not an unsigned integer");
    if (*value < std::uint64_t(smallest) || *value > std::uint64_t(parakeetLargestSize))
        throw ModelFileError(key, "is out of range");
    return std::int64_t(*value);
}

float parakeetFloat(const GGUFFile& file, const std::string& key)
{
    const GGUFValue* value = file.find(key);
    const auto* number = value ? std::get_if<double>(&value->value) : nullptr;
    if (!number)
        throw ModelFileError(key, "is missing or not a float");
    return float(*number);
}

bool parakeetFlag(const GGUFFile& file, const std::string& key)
{
    const GGUFValue* value = file.find(key);
    const auto* flag = value ? std::get_if<bool>(&value->value) : nullptr;
    if (!flag)
        throw ModelFileError(key, "is missing or not a boolean");
    return *flag;
}

std::vector<std::int64_t> parakeetDurations(const GGUFFile& file)
{
    const std::string key = "parakeet.tdt.durations";
    const GGUFValue* value = file.find(key);
    const auto* array = value ? std::get_if<GGUFArray>(&value->value) : nullptr;
    if (!array || array->elementType != GGUFValueType::U32 || array->count == 0 || array->count > 64)
        throw ModelFileError(key, "is missing or not a short array of u32");
    std::vector<std::int64_t> durations;
    for (std::uint64_t i = 0; i < array->count; ++i) {
        const auto duration = array->number<std::uint32_t>(i);
        if (duration > 64)
            throw ModelFileError(key, "holds a duration above 64 frames");
        durations.push_back(std::int64_t(duration));
    }
    return durations;
}

} // namespace

ParakeetHyperparameters ParakeetHyperparameters::read(const GGUFFile& file)
{
    const auto architecture = file.string("general.architecture");
    if (architecture != "parakeet-tdt")
        throw ModelFileError("general.architecture", "is not \"parakeet-tdt\"");
    ParakeetHyperparameters p;
    p.sampleRate = parakeetSize(file, "parakeet.sample_rate");
    p.melCount = parakeetSize(file, "parakeet.features.mel_count");
    p.fftSize = parakeetSize(file, "parakeet.features.fft_size", 2);
    p.windowLength = parakeetSize(file, "parakeet.features.window_length");
    p.hopLength = parakeetSize(file, "parakeet.features.hop_length");
    p.preemphasis = parakeetFloat(file, "parakeet.features.preemphasis");
    p.layerCount = parakeetSize(file, "parakeet.encoder.layer_count");
    p.modelWidth = parakeetSize(file, "parakeet.encoder.embedding_length");
    p.headCount = parakeetSize(file, "parakeet.encoder.head_count");
    p.feedForwardWidth = parakeetSize(file, "parakeet.encoder.feed_forward_length");
    p.convKernel = parakeetSize(file, "parakeet.encoder.conv_kernel");
    p.subsamplingChannels = parakeetSize(file, "parakeet.encoder.subsampling_channels");
    p.scaleInput = parakeetFlag(file, "parakeet.encoder.xscaling");
    p.predictionWidth = parakeetSize(file, "parakeet.prediction.hidden");
    p.predictionLayers = parakeetSize(file, "parakeet.prediction.layer_count");
    p.jointWidth = parakeetSize(file, "parakeet.joint.hidden");
    p.vocabularySize = parakeetSize(file, "parakeet.vocabulary_size");
    p.blankId = parakeetSize(file, "parakeet.blank_id", 0);
    p.durations = parakeetDurations(file);
    p.maximumSymbolsPerFrame = parakeetSize(file, "parakeet.decoding.max_symbols_per_frame");
    if (parakeetSize(file, "parakeet.encoder.subsampling_factor") != 8)
        throw ModelFileError("parakeet.encoder.subsampling_factor", "is not 8");
    if (p.blankId != p.vocabularySize)
        throw ModelFileError("parakeet.blank_id", "does not follow the pieces");
    if (p.modelWidth % p.headCount != 0 || (p.modelWidth / p.headCount) % 2 != 0)
        throw ModelFileError("parakeet.encoder.head_count", "does not divide the width into even heads");
    if (p.windowLength > p.fftSize || p.fftSize & (p.fftSize - 1))
        throw ModelFileError("parakeet.features.fft_size", "is not a power of two at least the window");
    if (p.convKernel % 2 == 0)
        throw ModelFileError("parakeet.encoder.conv_kernel", "is not odd");
    return p;
}

std::int64_t ParakeetHyperparameters::subsampledLength(std::int64_t frames)
{
    for (int i = 0; i < 3; ++i)
        frames = (frames + 1) / 2;
    return frames;
}

} // namespace tessary::inference
