#include "Audio/AudioTrackDecoder.h"

#include "Audio/AudioFileLoaderError.h"
#include "Audio/MediaFile.h"
#include "Foundation/Logger.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <memory>
#include <new>

namespace tessary {

namespace {

const Logger& decoderLog()
{
    static const Logger logger("wordmere", "transcribe");
    return logger;
}

AVChannelLayout layoutOf(const AVChannelLayout& layout)
{
    AVChannelLayout copy {};
    if (layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_copy(&copy, &layout) < 0) {
        av_channel_layout_default(&copy, std::max(layout.nb_channels, 1));
    }
    return copy;
}

} // namespace

AudioTrackDecoder::AudioTrackDecoder(const AVStream& stream, int outputRate, int outputChannels)
{
    const AVCodec* decoder = avcodec_find_decoder(stream.codecpar->codec_id);
    codec_ = decoder ? avcodec_alloc_context3(decoder) : nullptr;
    frame_ = av_frame_alloc();
    if (!codec_ || !frame_) {
        release();
        throw AudioFileLoaderError::readFailed("Unable to decode audio.");
    }
    int error = avcodec_parameters_to_context(codec_, stream.codecpar);
    if (error >= 0) {
        codec_->pkt_timebase = stream.time_base;
        error = avcodec_open2(codec_, decoder, nullptr);
    }
    if (error < 0) {
        auto detail = MediaFile::describe(error);
        release();
        throw AudioFileLoaderError::readFailed(detail);
    }
    outputRate_ = outputRate > 0 ? outputRate : codec_->sample_rate;
    if (outputChannels > 0) {
        av_channel_layout_default(&outputLayout_, outputChannels);
    } else {
        outputLayout_ = layoutOf(codec_->ch_layout);
    }
    if (outputRate_ <= 0) {
        release();
        throw AudioFileLoaderError::convertFailed();
    }
}

AudioTrackDecoder::~AudioTrackDecoder()
{
    release();
}

void AudioTrackDecoder::release()
{
    swr_free(&resampler_);
    av_frame_free(&frame_);
    avcodec_free_context(&codec_);
    av_channel_layout_uninit(&outputLayout_);
    av_channel_layout_uninit(&inputLayout_);
}

void AudioTrackDecoder::decode(const AVPacket& packet, const Sink& sink)
{
    int error = avcodec_send_packet(codec_, &packet);
    if (error == AVERROR_INVALIDDATA) {
        decoderLog().debug("file reader: skipped a damaged audio packet");
        return;
    }
    if (error < 0) {
        throw AudioFileLoaderError::readFailed(MediaFile::describe(error));
    }
    receiveFrames(sink);
}

void AudioTrackDecoder::decodeAll(MediaFile& file, int index, const Sink& sink)
{
    std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(
        av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
    if (!packet) {
        throw std::bad_alloc();
    }
    while (file.readPacket(packet.get())) {
        // The packet's data is released after each round, also when decoding throws.
        std::unique_ptr<AVPacket, void (*)(AVPacket*)> unref(packet.get(), av_packet_unref);
        if (packet->stream_index == index) {
            decode(*packet, sink);
        }
    }
    finish(sink);
}

void AudioTrackDecoder::finish(const Sink& sink)
{
    if (avcodec_send_packet(codec_, nullptr) >= 0) {
        receiveFrames(sink);
    }
    if (resampler_) {
        convert(nullptr, sink);
    }
}

void AudioTrackDecoder::receiveFrames(const Sink& sink)
{
    for (;;) {
        int error = avcodec_receive_frame(codec_, frame_);
        if (error == AVERROR(EAGAIN) || error == AVERROR_EOF) {
            return;
        }
        if (error == AVERROR_INVALIDDATA) {
            decoderLog().debug("file reader: skipped a damaged audio frame");
            continue;
        }
        if (error < 0) {
            throw AudioFileLoaderError::readFailed(MediaFile::describe(error));
        }
        configure(*frame_);
        convert(frame_, sink);
        av_frame_unref(frame_);
    }
}

void AudioTrackDecoder::configure(const AVFrame& frame)
{
    // Compared as the frame gives it: an unspecified layout stays unspecified from frame to frame.
    bool same = resampler_ && frame.sample_rate == inputRate_ && frame.format == inputFormat_
        && av_channel_layout_compare(&frame.ch_layout, &inputLayout_) == 0;
    if (same) {
        return;
    }
    swr_free(&resampler_);
    av_channel_layout_uninit(&inputLayout_);
    if (av_channel_layout_copy(&inputLayout_, &frame.ch_layout) < 0) {
        throw AudioFileLoaderError::convertFailed();
    }
    inputRate_ = frame.sample_rate;
    inputFormat_ = frame.format;
    auto layout = layoutOf(frame.ch_layout);
    int configured = swr_alloc_set_opts2(&resampler_, &outputLayout_, AV_SAMPLE_FMT_FLTP, outputRate_,
        &layout, AVSampleFormat(inputFormat_), inputRate_, 0, nullptr);
    av_channel_layout_uninit(&layout);
    if (configured < 0 || swr_init(resampler_) < 0) {
        swr_free(&resampler_);
        throw AudioFileLoaderError::convertFailed();
    }
}

void AudioTrackDecoder::convert(const AVFrame* frame, const Sink& sink)
{
    int inputFrames = frame ? frame->nb_samples : 0;
    int capacity = swr_get_out_samples(resampler_, inputFrames);
    if (capacity <= 0) {
        return;
    }
    planes_.resize(std::size_t(outputLayout_.nb_channels));
    std::vector<std::uint8_t*> outputs;
    for (auto& plane : planes_) {
        plane.resize(std::size_t(capacity));
        outputs.push_back(reinterpret_cast<std::uint8_t*>(plane.data()));
    }
    int produced = swr_convert(resampler_, outputs.data(), capacity,
        frame ? const_cast<const std::uint8_t**>(frame->extended_data) : nullptr, inputFrames);
    if (produced < 0) {
        throw AudioFileLoaderError::convertFailed();
    }
    if (produced > 0) {
        sink(planes_, std::size_t(produced));
    }
}

} // namespace tessary
