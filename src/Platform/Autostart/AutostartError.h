#pragma once

#include <stdexcept>
#include <string>

namespace tessary::platform {

// A registration or unregistration that failed; the message is one complete sentence.
class AutostartError : public std::runtime_error {
public:
    explicit AutostartError(const std::string& message)
        : std::runtime_error(message)
    {
    }
};

} // namespace tessary::platform
