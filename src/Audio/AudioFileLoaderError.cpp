#include "Audio/AudioFileLoaderError.h"

namespace tessary {

AudioFileLoaderError::AudioFileLoaderError(Case errorCase, std::string detail, const std::string& message)
    : std::runtime_error(message)
    , case_(errorCase)
    , detail_(std::move(detail))
{
}

AudioFileLoaderError AudioFileLoaderError::openFailed(const std::string& detail)
{
    return AudioFileLoaderError(Case::openFailed, detail, "Couldn't open audio file: " + detail);
}

AudioFileLoaderError AudioFileLoaderError::readFailed(const std::string& detail)
{
    return AudioFileLoaderError(Case::readFailed, detail, "Couldn't read audio file: " + detail);
}

AudioFileLoaderError AudioFileLoaderError::convertFailed()
{
    return AudioFileLoaderError(Case::convertFailed, {}, "Couldn't convert audio to 16 kHz mono.");
}

} // namespace tessary
