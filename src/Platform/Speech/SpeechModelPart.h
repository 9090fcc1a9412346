#pragma once

#include "Platform/Speech/SpeechModelConfiguration.h"

#include <filesystem>

namespace tessary::platform {

// One compiled model part loaded by the speech runtime. Released when the last owner lets go.
class SpeechModelPart {
public:
    SpeechModelPart(std::filesystem::path folder, SpeechModelConfiguration configuration)
        : folder_(std::move(folder))
        , configuration_(configuration)
    {
    }
    virtual ~SpeechModelPart() = default;

    const std::filesystem::path& folder() const { return folder_; }
    const SpeechModelConfiguration& configuration() const { return configuration_; }

private:
    std::filesystem::path folder_;
    SpeechModelConfiguration configuration_;
};

} // namespace tessary::platform
