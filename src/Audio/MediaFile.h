#pragma once

extern "C" {
#include <libavformat/avformat.h>
}

#include <filesystem>
#include <string>
#include <vector>

namespace tessary {

// An audio or video file opened with libavformat, read packet by packet.
class MediaFile {
public:
    // Opens and probes the file. Throws AudioFileLoaderError::openFailed.
    explicit MediaFile(const std::filesystem::path& path);
    ~MediaFile();
    MediaFile(const MediaFile&) = delete;
    MediaFile& operator=(const MediaFile&) = delete;

    // The indices of the audio streams, in file order.
    std::vector<int> audioStreams() const;
    // The stream the file's own metadata marks as its main audio, or -1.
    int bestAudioStream() const;
    AVStream* stream(int index) const { return context_->streams[index]; }
    // The largest finite end of the audio streams, in seconds (0 when none is known).
    double estimatedDuration() const;
    // The length the file gives itself, in seconds (0 when it gives none).
    double duration() const;

    // The next packet; false at the end of the file. Throws AudioFileLoaderError::readFailed.
    bool readPacket(AVPacket* packet);

    static std::string describe(int averror);

private:
    AVFormatContext* context_ = nullptr;
};

} // namespace tessary
