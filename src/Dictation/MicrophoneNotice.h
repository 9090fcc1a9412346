#pragma once

#include "Platform/Audio/MicrophoneAuthorization.h"

#include <string>

namespace tessary {

// What a take start that could not open the microphone tells the user: the toast and the pill's short form.
struct MicrophoneNotice {
    std::string toast;
    std::string pill;

    // The notice for a recorder that failed to start under this authorisation.
    static MicrophoneNotice forFailedStart(platform::MicrophoneAuthorization status);
    // The notice for a refused request for access, given the authorisation read afterwards.
    static MicrophoneNotice forRefusal(platform::MicrophoneAuthorization status);
    // The authorisation as the start-failure log line numbers it: 0 not determined, 1 restricted, 2 denied,
    // 3 authorised, 4 no input.
    static int logNumber(platform::MicrophoneAuthorization status);

    bool operator==(const MicrophoneNotice&) const = default;
};

} // namespace tessary
