#pragma once

#include "Platform/Speech/SpeechModelConfiguration.h"
#include "Platform/Speech/SpeechModelPart.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace tessary::platform {

// The loaded models a recognition manager is created from.
struct SpeechModelSet {
    enum class Version { v3 };

    std::shared_ptr<SpeechModelPart> encoder;
    std::shared_ptr<SpeechModelPart> preprocessor;
    std::shared_ptr<SpeechModelPart> decoder;
    std::shared_ptr<SpeechModelPart> joint;
    // The optional CTC head; absent for this model.
    std::shared_ptr<SpeechModelPart> ctcHead;
    SpeechModelConfiguration configuration;
    std::map<std::int64_t, std::string> vocabulary;
    Version version = Version::v3;
};

} // namespace tessary::platform
