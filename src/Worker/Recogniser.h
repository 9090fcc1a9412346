#pragma once

#include <string>
#include <vector>

namespace tessary::worker {

// Turns one buffer of 16 kHz mono samples into text.
class Recogniser {
public:
    virtual ~Recogniser() = default;
    // Throws when recognition fails.
    virtual std::string recognise(const std::vector<float>& samples) = 0;
};

} // namespace tessary::worker
