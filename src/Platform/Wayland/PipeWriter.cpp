#include "Platform/Wayland/PipeWriter.h"

#include "Foundation/Process.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace tessary::platform {

PipeWriter::PipeWriter(int descriptor, std::string data)
    : descriptor_(descriptor)
    , data_(std::move(data))
{
    // A reader that goes away early must cost us an EPIPE, not the process.
    Process::ignoreBrokenPipes();
    fcntl(descriptor_, F_SETFL, fcntl(descriptor_, F_GETFL) | O_NONBLOCK);
    notifier_ = std::make_unique<QSocketNotifier>(descriptor_, QSocketNotifier::Write);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { writeSome(); });
}

PipeWriter::~PipeWriter()
{
    notifier_.reset();
    if (descriptor_ >= 0) {
        close(descriptor_);
    }
}

void PipeWriter::writeSome()
{
    while (written_ < data_.size()) {
        const ssize_t count = write(descriptor_, data_.data() + written_, data_.size() - written_);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        }
        if (count < 0) {
            break;
        }
        written_ += static_cast<std::size_t>(count);
    }
    finish();
}

void PipeWriter::finish()
{
    // The notifier is in its own signal here: it is only disabled, and goes with this object.
    notifier_->setEnabled(false);
    close(descriptor_);
    descriptor_ = -1;
}

} // namespace tessary::platform
