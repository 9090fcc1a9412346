#pragma once

#include <stdexcept>
#include <string>

namespace tessary::platform {

// A failure of the sound server or of the audio layer, with the platform's status code.
class AudioPlatformError : public std::runtime_error {
public:
    AudioPlatformError(int code, const std::string& description)
        : std::runtime_error(description)
        , code_(code)
    {
    }

    int code() const { return code_; }

private:
    int code_;
};

} // namespace tessary::platform
