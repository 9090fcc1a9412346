#include "Shell/DiagnosticProbesRecording.h"

#include "Audio/AudioFileLoaderError.h"
#include "Audio/AudioTrackDecoder.h"
#include "Audio/MediaFile.h"
#include "Foundation/Paths.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <span>
#include <sys/stat.h>
#include <unistd.h>

namespace tessary {

namespace {

using Error = DiagnosticProbesRecording::Error;

class Descriptor {
public:
    explicit Descriptor(int fd)
        : fd_(fd)
    {
    }
    ~Descriptor() { ::close(fd_); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    // The path that reopens this very file, whatever happens to its name meanwhile.
    std::filesystem::path procPath() const { return "/proc/self/fd/" + std::to_string(fd_); }

private:
    int fd_;
};

Error cannotOpen(const std::filesystem::path& path, const std::string& because)
{
    return Error("The file \u201c" + path.filename().string() + "\u201d couldn\u2019t be opened because "
        + because + ".");
}

Error corrupt(const std::filesystem::path& path)
{
    return cannotOpen(path, "it isn\u2019t in the correct format");
}

std::string openFailure(int error)
{
    switch (error) {
    case ELOOP:
        return "it is a symbolic link";
    case ENOENT:
        return "there is no such file";
    case EACCES:
        return "you don\u2019t have permission to view it";
    default:
        return std::strerror(error);
    }
}

std::unique_ptr<Descriptor> openOwnRegularFile(const std::filesystem::path& path, uid_t owner)
{
    // Non-blocking, so that a FIFO in its place cannot hold the open.
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        throw cannotOpen(path, openFailure(errno));
    }
    auto descriptor = std::make_unique<Descriptor>(fd);
    struct stat info { };
    if (::fstat(fd, &info) != 0) {
        throw cannotOpen(path, std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        throw cannotOpen(path, "it isn\u2019t a regular file");
    }
    if (info.st_uid != owner) {
        throw cannotOpen(path, "it belongs to another user");
    }
    return descriptor;
}

std::vector<float> decodeMono16k(const std::filesystem::path& path, const std::filesystem::path& source)
{
    MediaFile file(source);
    int index = file.bestAudioStream();
    if (index < 0) {
        throw corrupt(path);
    }
    const AVStream& stream = *file.stream(index);
    if (stream.codecpar->sample_rate != DiagnosticProbesRecording::sampleRate
        || stream.codecpar->ch_layout.nb_channels != 1) {
        throw corrupt(path);
    }
    AudioTrackDecoder decoder(stream, DiagnosticProbesRecording::sampleRate, 1);
    std::vector<float> samples;
    AudioTrackDecoder::Sink sink
        = [&samples](std::span<const std::vector<float>> planes, std::size_t frames) {
              samples.insert(
                  samples.end(), planes.front().begin(), planes.front().begin() + std::ptrdiff_t(frames));
          };
    decoder.decodeAll(file, index, sink);
    return samples;
}

} // namespace

std::filesystem::path DiagnosticProbesRecording::standardPath()
{
    return Paths::runtimeDir() / fileName;
}

std::vector<float> DiagnosticProbesRecording::read(const std::filesystem::path& path, uid_t owner)
{
    auto descriptor = openOwnRegularFile(path, owner);
    std::vector<float> samples;
    try {
        samples = decodeMono16k(path, descriptor->procPath());
    } catch (const AudioFileLoaderError&) {
        throw corrupt(path);
    }
    if (samples.empty()) {
        throw corrupt(path);
    }
    return samples;
}

} // namespace tessary
