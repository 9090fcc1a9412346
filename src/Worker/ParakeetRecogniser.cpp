#include "Worker/ParakeetRecogniser.h"

#include "Inference/ParakeetModel.h"

#include <algorithm>
#include <cmath>

namespace tessary::worker {

ParakeetRecogniser::ParakeetRecogniser(const std::filesystem::path& modelFile)
    : model_(inference::ParakeetModel::open(modelFile))
{
}

ParakeetRecogniser::~ParakeetRecogniser() = default;

std::string ParakeetRecogniser::recognise(const std::vector<float>& samples)
{
    if (std::all_of(samples.begin(), samples.end(), [](float sample) { return std::isfinite(sample); })) {
        return model_->transcribe(samples);
    }
    std::vector<float> finite(samples);
    std::replace_if(
        finite.begin(), finite.end(), [](float sample) { return !std::isfinite(sample); }, 0.0f);
    return model_->transcribe(finite);
}

} // namespace tessary::worker
