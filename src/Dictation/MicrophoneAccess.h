#pragma once

#include "Foundation/Async.h"
#include "Platform/Audio/MicrophoneAuthorization.h"

namespace tessary {

// Microphone authorisation as a take start reads it: status() never blocks the main thread, so it answers
// the last reading; refresh() takes a fresh one.
class MicrophoneAccess {
public:
    virtual ~MicrophoneAccess() = default;

    virtual platform::MicrophoneAuthorization status() const = 0;
    // Asks for access and answers whether it was granted; the status follows the answer.
    virtual Async<bool> requestAccess() = 0;
    // Takes a fresh reading into status().
    virtual Async<void> refresh() = 0;
};

} // namespace tessary
