#pragma once

#include <QSocketNotifier>

#include <cstddef>
#include <memory>
#include <string>

namespace tessary::platform {

// Hands bytes to another process through the write end of a pipe as fast as it reads them, from the main
// loop, and closes the pipe when all are written or the reader went away. Main thread only.
class PipeWriter {
public:
    // Takes `descriptor`.
    PipeWriter(int descriptor, std::string data);
    ~PipeWriter();
    PipeWriter(const PipeWriter&) = delete;
    PipeWriter& operator=(const PipeWriter&) = delete;

    // Whether the pipe is closed: every byte written, or the reader gone.
    bool done() const { return descriptor_ < 0; }

private:
    void writeSome();
    void finish();

    int descriptor_;
    std::string data_;
    std::size_t written_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace tessary::platform
