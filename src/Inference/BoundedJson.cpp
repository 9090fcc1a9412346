#include "Inference/BoundedJson.h"

#include "Inference/BoundedJsonError.h"
#include "Inference/FileDescriptor.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tessary::inference::BoundedJson {

namespace {

[[noreturn]] void failRead()
{
    throw BoundedJsonError(std::string("cannot be read (") + std::strerror(errno) + ")");
}

// At most `maxBytes + 1` bytes of the file, so a file that grew past its limit after the size check is
// still noticed.
std::string readBounded(int fd, std::size_t maxBytes)
{
    std::string text;
    char block[65536];
    while (text.size() <= maxBytes) {
        const auto wanted = std::min(sizeof(block), maxBytes + 1 - text.size());
        const auto count = ::read(fd, block, wanted);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            failRead();
        }
        if (count == 0) {
            break;
        }
        text.append(block, std::size_t(count));
    }
    return text;
}

std::string tooLarge(std::size_t maxBytes)
{
    return "is larger than " + std::to_string(maxBytes) + " bytes";
}

} // namespace

nlohmann::json parse(std::string_view text, int maxDepth)
{
    // The callback sees how many arrays and objects enclose the one that starts.
    auto limitDepth = [maxDepth](int depth, nlohmann::json::parse_event_t event, const nlohmann::json&) {
        if ((event == nlohmann::json::parse_event_t::object_start
                || event == nlohmann::json::parse_event_t::array_start)
            && depth >= maxDepth) {
            throw BoundedJsonError("is nested more than " + std::to_string(maxDepth) + " levels deep");
        }
        return true;
    };
    auto document = nlohmann::json::parse(text.begin(), text.end(), limitDepth, false);
    if (document.is_discarded()) {
        throw BoundedJsonError("is not valid JSON");
    }
    return document;
}

nlohmann::json readFile(const std::filesystem::path& file, std::size_t maxBytes, int maxDepth)
{
    // Non-blocking, so that opening a FIFO returns at once instead of waiting for a writer.
    const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        failRead();
    }
    struct stat status { };
    if (::fstat(fd.get(), &status) != 0) {
        failRead();
    }
    if (!S_ISREG(status.st_mode)) {
        throw BoundedJsonError("is not a regular file");
    }
    if (std::uintmax_t(status.st_size) > maxBytes) {
        throw BoundedJsonError(tooLarge(maxBytes));
    }
    const std::string text = readBounded(fd.get(), maxBytes);
    if (text.size() > maxBytes) {
        throw BoundedJsonError(tooLarge(maxBytes));
    }
    return parse(text, maxDepth);
}

} // namespace tessary::inference::BoundedJson
