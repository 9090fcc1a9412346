#include "Platform/Wayland/PipeReader.h"

#include <array>
#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace tessary::platform {

std::optional<std::string> readPipe(int descriptor, std::chrono::milliseconds patience)
{
    std::string data;
    std::array<char, 64 * 1024> buffer {};
    std::optional<std::string> result;
    for (;;) {
        pollfd readable { descriptor, POLLIN, 0 };
        const int ready = poll(&readable, 1, static_cast<int>(patience.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            break;
        }
        const ssize_t count = read(descriptor, buffer.data(), buffer.size());
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (count < 0) {
            break;
        }
        if (count == 0) {
            result = std::move(data);
            break;
        }
        data.append(buffer.data(), static_cast<std::size_t>(count));
    }
    close(descriptor);
    return result;
}

} // namespace tessary::platform
