#pragma once

#include <stdexcept>
#include <string>

namespace tessary::platform {

// A failure of synthetic keyboard input.
class SyntheticInputError : public std::runtime_error {
public:
    enum class Case {
        // No display connection, or the display offers no synthetic input.
        unavailable,
        // The display refused an event or a key mapping, or the connection broke.
        eventRejected,
        // No key of the layout produces the symbol and no spare key code is left to map it to.
        keyUnavailable,
    };

    SyntheticInputError(Case errorCase, const std::string& detail);

    Case errorCase() const { return case_; }
    // One sentence naming the failure, for the log.
    std::string message() const;

private:
    Case case_;
};

} // namespace tessary::platform
