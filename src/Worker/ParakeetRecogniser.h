#pragma once

#include "Worker/Recogniser.h"

#include <filesystem>
#include <memory>

namespace tessary::inference {
class ParakeetModel;
}

namespace tessary::worker {

// The worker's recogniser over a Parakeet TDT model in a GGUF file of architecture "parakeet-tdt",
// memory-mapped and run on every core.
class ParakeetRecogniser final : public Recogniser {
public:
    // Throws inference::ModelFileError when the file is not a usable Parakeet model.
    explicit ParakeetRecogniser(const std::filesystem::path& modelFile);
    ~ParakeetRecogniser() override;
    ParakeetRecogniser(const ParakeetRecogniser&) = delete;
    ParakeetRecogniser& operator=(const ParakeetRecogniser&) = delete;

    // Samples that are not finite are heard as silence.
    std::string recognise(const std::vector<float>& samples) override;

private:
    std::unique_ptr<inference::ParakeetModel> model_;
};

} // namespace tessary::worker
