#include "Platform/Capture/FakeMicrophoneCaptureMaker.h"

namespace tessary::platform {

MicrophoneCapture::Maker FakeMicrophoneCaptureMaker::maker()
{
    return [this](MicrophoneCapture::Consume consume,
               MicrophoneCapture::Failed failed) -> std::shared_ptr<MicrophoneCapture> {
        std::lock_guard lock(mutex_);
        auto capture
            = std::make_shared<FakeMicrophoneCapture>(std::move(consume), std::move(failed), startFailure_);
        captures_.push_back(capture);
        return capture;
    };
}

void FakeMicrophoneCaptureMaker::failStarts(std::exception_ptr error)
{
    std::lock_guard lock(mutex_);
    startFailure_ = std::move(error);
}

std::vector<std::shared_ptr<FakeMicrophoneCapture>> FakeMicrophoneCaptureMaker::captures() const
{
    std::lock_guard lock(mutex_);
    return captures_;
}

std::shared_ptr<FakeMicrophoneCapture> FakeMicrophoneCaptureMaker::latest() const
{
    std::lock_guard lock(mutex_);
    return captures_.empty() ? nullptr : captures_.back();
}

} // namespace tessary::platform
