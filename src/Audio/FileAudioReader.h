#pragma once

#include "Foundation/Async.h"
#include "Foundation/SerialExecutor.h"

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace tessary {

// Streams the audio of an audio or video file as 16 kHz mono Float32 in chunks of at most 30 seconds.
// Every audio track is decoded and resampled, and the tracks are summed into one stream. Each chunk but
// the last is cut inside the quietest 100 ms window between its 25th and 30th second when that window is
// no louder than -40 dBFS, else at exactly 30 seconds. Holds at most about one chunk of samples.
//
// A serialised object: its operations run one at a time on its own executor.
class FileAudioReader {
public:
    static constexpr std::size_t chunkSize = 480'000;
    static constexpr std::size_t windowSize = 1'600;
    static constexpr std::size_t firstWindow = 400'000;
    static constexpr std::size_t lastWindow = 478'400;
    static constexpr double quietMeanSquare = 0.0001;
    static constexpr std::size_t cutOffset = 800;

    // Opens the file and starts decoding. Throws AudioFileLoaderError.
    static Async<std::unique_ptr<FileAudioReader>> open(std::filesystem::path path);
    ~FileAudioReader();
    FileAudioReader(const FileAudioReader&) = delete;
    FileAudioReader& operator=(const FileAudioReader&) = delete;

    // The file's duration estimated from its audio tracks, in seconds; fixed at opening.
    double estimatedDuration() const { return estimatedDuration_; }

    // The next chunk, or nullopt at the end of the file. Throws AudioFileLoaderError, or CancellationError
    // when the calling task was cancelled or the reader closed.
    Async<std::optional<std::vector<float>>> nextChunk();

    // Stops decoding and drops what was decoded; later chunks are refused as cancelled.
    void close();

    // How many leading samples form the next chunk.
    static std::size_t splitIndex(std::span<const float> samples);

private:
    struct Decoding;

    FileAudioReader();

    SerialExecutor executor_ { "file-audio-reader" };
    double estimatedDuration_ = 0;
    // Touched on the executor only; shared with the close that releases it there.
    std::shared_ptr<Decoding> decoding_;
    std::atomic<bool> closed_ { false };
};

} // namespace tessary
