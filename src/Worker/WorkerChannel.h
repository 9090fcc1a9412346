#pragma once

#include <nlohmann/json.hpp>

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

    WorkerChannel(int input, int output);

    // The next frame's samples; nullopt when the input ends between frames. Throws TruncatedFrame when it
    // ends inside one.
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
