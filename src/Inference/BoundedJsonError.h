#pragma once

#include <stdexcept>
#include <string>

namespace tessary::inference {

// A JSON document refused by BoundedJson: `problem()` completes a sentence that begins with the file's name
// ("is nested more than 64 levels deep").
class BoundedJsonError : public std::runtime_error {
public:
    explicit BoundedJsonError(const std::string& problem);

    std::string problem() const { return what(); }
};

} // namespace tessary::inference
