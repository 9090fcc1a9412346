#pragma once

#include <stdexcept>

namespace tessary {

// Thrown by a hook of the service graph called after the graph was destroyed; the tier download manager
// treats it as any failed validation.
class ServiceGraphGone : public std::runtime_error {
public:
    ServiceGraphGone()
        : std::runtime_error("The file couldn\u2019t be opened.")
    {
    }
};

} // namespace tessary
