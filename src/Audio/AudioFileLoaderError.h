#pragma once

#include <stdexcept>
#include <string>

namespace tessary {

// Why an audio or video file could not be decoded; message() is the sentence shown to the user.
class AudioFileLoaderError : public std::runtime_error {
public:
    enum class Case { openFailed, readFailed, convertFailed };

    static AudioFileLoaderError openFailed(const std::string& detail);
    static AudioFileLoaderError readFailed(const std::string& detail);
    static AudioFileLoaderError convertFailed();

    Case errorCase() const { return case_; }
    const std::string& detail() const { return detail_; }
    std::string message() const { return what(); }

private:
    AudioFileLoaderError(Case errorCase, std::string detail, const std::string& message);

    Case case_;
    std::string detail_;
};

} // namespace tessary
