#include "Audio/AudioFileLoader.h"

#include "Audio/AudioFileLoaderError.h"
#include "Audio/AudioFormatConverter.h"
#include "Audio/AudioTrackDecoder.h"
#include "Audio/FileAudioReader.h"
#include "Audio/MediaFile.h"
#include "Foundation/Strings.h"

#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace tessary::AudioFileLoader {

namespace {

constexpr double loaderSampleRate = 16000;

const char* const emptyOrUnreadable = "empty or unreadable file";

// Decodes the main audio track into one plane per channel at its own rate.
struct DecodedTrack {
    int rate = 0;
    std::vector<std::vector<float>> planes;

    std::size_t frames() const { return planes.empty() ? 0 : planes.front().size(); }
};

DecodedTrack decodeMainTrack(const std::filesystem::path& path)
{
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error) && std::filesystem::file_size(path, error) == 0) {
        throw AudioFileLoaderError::readFailed(emptyOrUnreadable);
    }
    MediaFile file(path);
    int index = file.bestAudioStream();
    if (index < 0) {
        throw AudioFileLoaderError::readFailed("This file has no audio track.");
    }
    AudioTrackDecoder decoder(*file.stream(index), 0, 0);
    DecodedTrack track { decoder.outputRate(),
        std::vector<std::vector<float>>(std::size_t(decoder.outputChannels())) };
    AudioTrackDecoder::Sink sink = [&](std::span<const std::vector<float>> planes, std::size_t frames) {
        for (std::size_t channel = 0; channel < planes.size(); ++channel) {
            track.planes[channel].insert(track.planes[channel].end(), planes[channel].begin(),
                planes[channel].begin() + std::ptrdiff_t(frames));
        }
    };
    decoder.decodeAll(file, index, sink);
    return track;
}

platform::PcmBuffer bufferOf(const DecodedTrack& track)
{
    auto frames = track.frames();
    if (frames == 0 || frames > std::numeric_limits<std::uint32_t>::max()) {
        throw AudioFileLoaderError::readFailed(emptyOrUnreadable);
    }
    platform::AudioFormat format { double(track.rate), std::uint32_t(track.planes.size()),
        platform::SampleType::float32, false };
    if (!format.isValid()) {
        throw AudioFileLoaderError::convertFailed();
    }
    try {
        platform::PcmBuffer buffer(format, std::uint32_t(frames));
        buffer.setFrameLength(std::uint32_t(frames));
        for (std::size_t channel = 0; channel < track.planes.size(); ++channel) {
            std::memcpy(buffer.plane(channel).data(), track.planes[channel].data(), frames * sizeof(float));
        }
        return buffer;
    } catch (const std::bad_alloc&) {
        throw AudioFileLoaderError::readFailed(emptyOrUnreadable);
    }
}

// Removes the owner's converters when the load ends, whatever the outcome.
struct OwnerDiscard {
    const AudioFormatConverter::Owner& owner;
    ~OwnerDiscard() { AudioFormatConverter::discard(owner); }
};

} // namespace

Async<FileTranscript> transcribeFile(
    std::filesystem::path path, Recognize recognize, Progress progress, FinalizeText finalizeText)
{
    auto reader = co_await FileAudioReader::open(path);
    std::exception_ptr failure;
    try {
        co_await progress(0, reader->estimatedDuration());
        std::vector<std::string> texts;
        std::size_t processed = 0;
        auto chunk = co_await reader->nextChunk();
        while (chunk) {
            co_await checkCancellation();
            auto count = chunk->size();
            auto text = co_await recognize(std::move(*chunk));
            co_await checkCancellation();
            if (!trimmed(text).empty()) {
                texts.push_back(std::move(text));
            }
            processed += count;
            co_await progress(double(processed) / loaderSampleRate, reader->estimatedDuration());
            chunk = co_await reader->nextChunk();
        }
        if (processed == 0) {
            throw AudioFileLoaderError::readFailed("This file contains no audio samples.");
        }
        reader->close();
        co_await checkCancellation();
        auto result = finalizeText(texts);
        co_await checkCancellation();
        co_return FileTranscript { std::move(result), double(processed) / loaderSampleRate };
    } catch (...) {
        failure = std::current_exception();
    }
    reader->close();
    std::rethrow_exception(failure);
}

std::vector<float> load16kMono(const std::filesystem::path& path)
{
    auto owner = AudioFormatConverter::makeFileLoadOwner();
    OwnerDiscard discard { owner };
    auto buffer = bufferOf(decodeMainTrack(path));
    auto samples = AudioFormatConverter::convertTo16kMono(buffer, owner);
    if (!samples) {
        throw AudioFileLoaderError::convertFailed();
    }
    return std::move(*samples);
}

} // namespace tessary::AudioFileLoader
