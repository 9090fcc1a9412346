#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tessary::worker {

// The worker's side of the speech worker's wire format: request frames on one descriptor (a 4-byte
// little-endian sample count, then that many little-endian 32-bit floats) and one JSON object per line on
// the other.
class WorkerChannel {
public:
    class TruncatedFrame : public std::runtime_error {
    public:
        TruncatedFrame()
            : std::runtime_error("the request frame ended early")
        {
        }
    };

    // A frame that announces more samples than the client ever sends; nothing of it is read.
    class OversizedFrame : public std::runtime_error {
    public:
        OversizedFrame()
            : std::runtime_error("the request frame holds more samples than allowed")
        {
        }
    };

    // The client's limit: 10 minutes at 16 kHz.
    static constexpr std::uint32_t maximumSamples = 9'600'000;

    WorkerChannel(int input, int output);

    // Keeps the protocol on a duplicate of standard output and points standard output at standard error,
    // so whatever a library prints cannot become a protocol line. Returns the duplicate (close-on-exec).
    static int takeOverStandardOutput();

    // The next frame's samples; nullopt when the input ends between frames. Throws TruncatedFrame when it
    // ends inside one, OversizedFrame (before allocating) when its count exceeds maximumSamples.
    std::optional<std::vector<float>> readFrame();
    // Writes the message as one line.
    void send(const nlohmann::json& message);

private:
    // False when the input ended before any byte; throws TruncatedFrame when it ended after some.
    bool readExactly(void* destination, std::size_t size);

    int input_;
    int output_;
};

} // namespace tessary::worker
