#include "Audio/MediaFile.h"

#include "Audio/AudioFileLoaderError.h"

extern "C" {
#include <libavutil/error.h>
}

#include <algorithm>
#include <cmath>
#include <system_error>

namespace tessary {

MediaFile::MediaFile(const std::filesystem::path& path)
{
    // Only a regular file (or a link to one) is opened: a FIFO or a device would never end, or never
    // begin, and libavformat's wait for it cannot be stopped.
    std::error_code status;
    const auto type = std::filesystem::status(path, status).type();
    if (status) {
        throw AudioFileLoaderError::openFailed(status.message());
    }
    if (type != std::filesystem::file_type::regular) {
        throw AudioFileLoaderError::openFailed("Not a regular file");
    }
    if (int error = avformat_open_input(&context_, path.c_str(), nullptr, nullptr); error < 0) {
        throw AudioFileLoaderError::openFailed(describe(error));
    }
    if (int error = avformat_find_stream_info(context_, nullptr); error < 0) {
        avformat_close_input(&context_);
        throw AudioFileLoaderError::openFailed(describe(error));
    }
}

MediaFile::~MediaFile()
{
    avformat_close_input(&context_);
}

std::vector<int> MediaFile::audioStreams() const
{
    std::vector<int> indices;
    for (unsigned i = 0; i < context_->nb_streams; ++i) {
        if (context_->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            indices.push_back(int(i));
        }
    }
    return indices;
}

int MediaFile::bestAudioStream() const
{
    int best = av_find_best_stream(context_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    return best < 0 ? -1 : best;
}

double MediaFile::estimatedDuration() const
{
    double estimate = 0;
    for (int index : audioStreams()) {
        const AVStream* audio = context_->streams[index];
        double start
            = audio->start_time == AV_NOPTS_VALUE ? 0 : double(audio->start_time) * av_q2d(audio->time_base);
        double end = audio->duration == AV_NOPTS_VALUE
            ? NAN
            : start + double(audio->duration) * av_q2d(audio->time_base);
        if (std::isnan(end) && context_->duration != AV_NOPTS_VALUE) {
            end = double(context_->duration) / AV_TIME_BASE;
        }
        if (std::isfinite(end)) {
            estimate = std::max(estimate, end);
        }
    }
    return estimate;
}

double MediaFile::duration() const
{
    return context_->duration == AV_NOPTS_VALUE || context_->duration < 0
        ? 0
        : double(context_->duration) / AV_TIME_BASE;
}

bool MediaFile::readPacket(AVPacket* packet)
{
    int error = av_read_frame(context_, packet);
    if (error == AVERROR_EOF) {
        return false;
    }
    if (error < 0) {
        throw AudioFileLoaderError::readFailed(describe(error));
    }
    return true;
}

std::string MediaFile::describe(int averror)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    if (av_strerror(averror, text, sizeof(text)) < 0) {
        return "Audio decoding stopped before completion.";
    }
    return text;
}

} // namespace tessary
