#include "Worker/WorkerChannel.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace tessary::worker {

static_assert(std::endian::native == std::endian::little, "the worker frame is little-endian");

WorkerChannel::WorkerChannel(int input, int output)
    : input_(input)
    , output_(output)
{
}

int WorkerChannel::takeOverStandardOutput()
{
    int protocol = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (protocol < 0) {
        throw std::system_error(errno, std::generic_category(), "duplicate standard output");
    }
    if (::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        throw std::system_error(errno, std::generic_category(), "point standard output at standard error");
    }
    return protocol;
}

bool WorkerChannel::readExactly(void* destination, std::size_t size)
{
    auto* bytes = static_cast<char*>(destination);
    std::size_t done = 0;
    while (done < size) {
        auto count = ::read(input_, bytes + done, size - done);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            throw std::system_error(errno, std::generic_category(), "read the request frame");
        }
        if (count == 0) {
            if (done == 0) {
                return false;
            }
            throw TruncatedFrame();
        }
        done += std::size_t(count);
    }
    return true;
}

std::optional<std::vector<float>> WorkerChannel::readFrame()
{
    std::uint32_t count = 0;
    if (!readExactly(&count, sizeof count)) {
        return std::nullopt;
    }
    if (count > maximumSamples) {
        throw OversizedFrame();
    }
    std::vector<float> samples(count);
    if (count > 0 && !readExactly(samples.data(), samples.size() * sizeof(float))) {
        throw TruncatedFrame();
    }
    return samples;
}

void WorkerChannel::send(const nlohmann::json& message)
{
    auto line = message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::size_t done = 0;
    while (done < line.size()) {
        auto count = ::write(output_, line.data() + done, line.size() - done);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            throw std::system_error(errno, std::generic_category(), "write a message");
        }
        done += std::size_t(count);
    }
}

} // namespace tessary::worker
