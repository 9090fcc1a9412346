#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace tessary {

// The fixed recording the pipeline probe transcribes: a 16 kHz mono file in the user's runtime folder. It
// is opened without following a link and read only when it is a regular file of this user, so no other
// account can hand the application a file to decode.
class DiagnosticProbesRecording {
public:
    static constexpr const char* fileName = "tessary-gguf-qa-short.wav";
    static constexpr int sampleRate = 16000;

    // Why the recording could not be used; what() is the sentence logged.
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // $XDG_RUNTIME_DIR/tessary-gguf-qa-short.wav.
    static std::filesystem::path standardPath();

    // The samples of the file's main audio stream. Throws Error when the file cannot be opened as described
    // above (with `owner` as this user), or is not 16,000 Hz with one channel, or holds no samples.
    static std::vector<float> read(const std::filesystem::path& path, uid_t owner = ::geteuid());
};

} // namespace tessary
