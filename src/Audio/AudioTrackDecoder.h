#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <functional>
#include <span>
#include <vector>

namespace tessary {

class MediaFile;

// Decodes one audio stream and resamples it with libswresample to planar Float32 at a chosen rate and
// channel count (the stream's own when 0). Damaged packets are skipped.
class AudioTrackDecoder {
public:
    // Receives each decoded stretch: one plane per output channel, all of the same length.
    using Sink = std::function<void(std::span<const std::vector<float>> planes, std::size_t frames)>;

    // Throws AudioFileLoaderError: readFailed when the stream cannot be decoded, convertFailed when it
    // cannot be resampled.
    AudioTrackDecoder(const AVStream& stream, int outputRate, int outputChannels);
    ~AudioTrackDecoder();
    AudioTrackDecoder(const AudioTrackDecoder&) = delete;
    AudioTrackDecoder& operator=(const AudioTrackDecoder&) = delete;

    int outputRate() const { return outputRate_; }
    int outputChannels() const { return outputLayout_.nb_channels; }

    void decode(const AVPacket& packet, const Sink& sink);
    // Drains the decoder and the resampler at the end of the stream.
    void finish(const Sink& sink);
    // Reads the rest of the file, decodes the packets of stream `index` and finishes.
    void decodeAll(MediaFile& file, int index, const Sink& sink);

private:
    void release();
    void receiveFrames(const Sink& sink);
    // (Re)configures the resampler for the frame's input format.
    void configure(const AVFrame& frame);
    void convert(const AVFrame* frame, const Sink& sink);

    AVCodecContext* codec_ = nullptr;
    AVFrame* frame_ = nullptr;
    SwrContext* resampler_ = nullptr;
    int outputRate_ = 0;
    AVChannelLayout outputLayout_ {};
    AVChannelLayout inputLayout_ {};
    int inputRate_ = 0;
    int inputFormat_ = -1;
    std::vector<std::vector<float>> planes_;
};

} // namespace tessary
