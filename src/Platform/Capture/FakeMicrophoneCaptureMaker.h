#pragma once

#include "Platform/Capture/FakeMicrophoneCapture.h"

#include <exception>
#include <memory>
#include <mutex>
#include <vector>

namespace tessary::platform {

// Makes FakeMicrophoneCaptures and keeps every one it made, for the test to drive and inspect.
class FakeMicrophoneCaptureMaker {
public:
    // The maker to hand to the code under test; this object must outlive it.
    MicrophoneCapture::Maker maker();

    // Captures made from now on fail to start with this error (none: they start).
    void failStarts(std::exception_ptr error);

    std::vector<std::shared_ptr<FakeMicrophoneCapture>> captures() const;
    std::shared_ptr<FakeMicrophoneCapture> latest() const;

private:
    mutable std::mutex mutex_;
    std::exception_ptr startFailure_;
    std::vector<std::shared_ptr<FakeMicrophoneCapture>> captures_;
};

} // namespace tessary::platform
