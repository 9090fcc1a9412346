#pragma once

#include "Foundation/Async.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tessary {

// Decoding whole audio and video files into the working format, 16 kHz mono Float32.
namespace AudioFileLoader {

struct FileTranscript {
    std::string text;
    // Every decoded sample, in seconds.
    double durationSec = 0;

    bool operator==(const FileTranscript&) const = default;
};

// The recogniser's text for one chunk.
using Recognize = std::function<Async<std::string>(std::vector<float> chunk)>;
// Processed and estimated seconds, after the opening and after every chunk.
using Progress = std::function<Async<void>(double processedSeconds, double estimatedSeconds)>;
// Joins the kept chunk texts, in order, into the transcript.
using FinalizeText = std::function<std::string(const std::vector<std::string>& texts)>;

// Reads the file chunk by chunk with FileAudioReader, recognises each chunk and keeps the texts that are
// not blank. Throws AudioFileLoaderError (also when the file holds no samples), the recogniser's errors,
// or CancellationError; the reader is closed before any error leaves.
Async<FileTranscript> transcribeFile(
    std::filesystem::path path, Recognize recognize, Progress progress, FinalizeText finalizeText);

// The whole file's main audio track at once, converted through AudioFormatConverter under an owner of its
// own. Blocks the caller. Throws AudioFileLoaderError.
std::vector<float> load16kMono(const std::filesystem::path& path);

} // namespace AudioFileLoader

} // namespace tessary
