#pragma once

#include <string>

namespace tessary {

// Speaks short texts through the desktop's screen reader, at high priority. Main thread only.
class Announcer {
public:
    virtual ~Announcer() = default;

    virtual void announce(const std::string& text) = 0;
};

} // namespace tessary
