#include "Audio/FileAudioReader.h"

#include "Audio/AudioFileLoaderError.h"
#include "Audio/AudioTrackDecoder.h"
#include "Audio/AudioTrackMixer.h"
#include "Audio/MediaFile.h"
#include "Foundation/Task.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessary {

namespace {

constexpr int workingRate = 16000;

// When each audio track begins, in seconds, relative to the earliest of them and no later than the end of
// the file: a start the file's own length contradicts is not padded with silence past that length.
std::vector<double> startOffsets(const MediaFile& file, const std::vector<int>& streams)
{
    std::vector<double> starts;
    for (int index : streams) {
        const AVStream* stream = file.stream(index);
        starts.push_back(stream->start_time == AV_NOPTS_VALUE
                ? 0
                : double(stream->start_time) * av_q2d(stream->time_base));
    }
    auto earliest = starts.empty() ? 0 : *std::min_element(starts.begin(), starts.end());
    for (auto& start : starts) {
        start = std::clamp(start - earliest, 0.0, file.duration());
    }
    return starts;
}

} // namespace

// The decoding state: the file, one decoder per audio track and their mix, and the samples decoded but
// not yet handed out.
struct FileAudioReader::Decoding {
    std::unique_ptr<MediaFile> file;
    std::vector<int> streams;
    std::vector<std::unique_ptr<AudioTrackDecoder>> decoders;
    std::unique_ptr<AudioTrackMixer> mixer;
    AVPacket* packet = av_packet_alloc();
    bool fileEnded = false;
    std::vector<float> pending;
    bool reachedEnd = false;

    ~Decoding() { av_packet_free(&packet); }

    void open(const std::filesystem::path& path)
    {
        file = std::make_unique<MediaFile>(path);
        streams = file->audioStreams();
        if (streams.empty()) {
            throw AudioFileLoaderError::readFailed("This file has no audio track.");
        }
        mixer = std::make_unique<AudioTrackMixer>(streams.size());
        auto offsets = startOffsets(*file, streams);
        for (std::size_t track = 0; track < streams.size(); ++track) {
            decoders.push_back(
                std::make_unique<AudioTrackDecoder>(*file->stream(streams[track]), workingRate, 1));
            mixer->pad(track, std::size_t(std::lround(offsets[track] * workingRate)));
        }
    }

    AudioTrackDecoder::Sink sinkFor(std::size_t track)
    {
        return [this, track](std::span<const std::vector<float>> planes, std::size_t frames) {
            mixer->add(track, std::span<const float>(planes.front().data(), frames));
        };
    }

    // The next decoded stretch of at most `most` samples (possibly empty), or nullopt once the file has
    // ended and everything mixed was handed out.
    std::optional<std::vector<float>> readBuffer(std::size_t most)
    {
        if (fileEnded) {
            if (mixer->empty()) {
                return std::nullopt;
            }
            return mixer->takeMixed(most);
        }
        if (!file->readPacket(packet)) {
            fileEnded = true;
            for (std::size_t track = 0; track < decoders.size(); ++track) {
                decoders[track]->finish(sinkFor(track));
                mixer->finish(track);
            }
            return mixer->takeMixed(most);
        }
        auto found = std::find(streams.begin(), streams.end(), packet->stream_index);
        if (found != streams.end()) {
            auto track = std::size_t(found - streams.begin());
            try {
                decoders[track]->decode(*packet, sinkFor(track));
            } catch (...) {
                av_packet_unref(packet);
                throw;
            }
        }
        av_packet_unref(packet);
        return mixer->takeMixed(most);
    }
};

FileAudioReader::FileAudioReader()
    : decoding_(std::make_shared<Decoding>())
{
}

FileAudioReader::~FileAudioReader() = default;

Async<std::unique_ptr<FileAudioReader>> FileAudioReader::open(std::filesystem::path path)
{
    std::unique_ptr<FileAudioReader> reader(new FileAudioReader());
    auto* opening = reader.get();
    co_await enter(reader->executor_, [opening, &path] {
        opening->decoding_->open(path);
        opening->estimatedDuration_ = opening->decoding_->file->estimatedDuration();
    });
    co_return reader;
}

Async<std::optional<std::vector<float>>> FileAudioReader::nextChunk()
{
    // The caller's own cancellation, which a task started afterwards would not see.
    co_await checkCancellation();
    co_return co_await enter(executor_, [this]() -> Async<std::optional<std::vector<float>>> {
        auto& decoding = *decoding_;
        while (decoding.pending.size() < chunkSize && !decoding.reachedEnd) {
            co_await checkCancellation();
            if (closed_) {
                throw CancellationError();
            }
            if (auto samples = decoding.readBuffer(chunkSize - decoding.pending.size())) {
                decoding.pending.insert(decoding.pending.end(), samples->begin(), samples->end());
            } else {
                decoding.reachedEnd = true;
            }
        }
        if (closed_) {
            throw CancellationError();
        }
        if (decoding.pending.empty()) {
            co_return std::nullopt;
        }
        auto count = splitIndex(decoding.pending);
        std::vector<float> chunk(decoding.pending.begin(), decoding.pending.begin() + std::ptrdiff_t(count));
        decoding.pending.erase(decoding.pending.begin(), decoding.pending.begin() + std::ptrdiff_t(count));
        co_return chunk;
    });
}

void FileAudioReader::close()
{
    closed_ = true;
    spawn(executor_, [decoding = decoding_] {
        decoding->pending = {};
        decoding->decoders.clear();
        decoding->file.reset();
    });
}

std::size_t FileAudioReader::splitIndex(std::span<const float> samples)
{
    if (samples.size() < chunkSize) {
        return samples.size();
    }
    double best = quietMeanSquare;
    std::size_t cut = chunkSize;
    for (std::size_t start = firstWindow; start <= lastWindow; start += windowSize) {
        double sum = 0;
        for (std::size_t i = start; i < start + windowSize; ++i) {
            sum += double(samples[i]) * double(samples[i]);
        }
        if (double meanSquare = sum / double(windowSize); meanSquare <= best) {
            best = meanSquare;
            cut = start + cutOffset;
        }
    }
    return cut;
}

} // namespace tessary
