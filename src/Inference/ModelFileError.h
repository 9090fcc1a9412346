#pragma once

#include <stdexcept>
#include <string>

namespace tessary::inference {

// A model file that cannot be used: unreadable, truncated or inconsistent. `field()` names the part of the
// file that is wrong ("tensor count", "tensor 'x' offset", ...); `message()` is the whole sentence.
class ModelFileError : public std::runtime_error {
public:
    ModelFileError(std::string field, const std::string& problem);

    const std::string& field() const { return m_field; }
    std::string message() const { return what(); }

private:
    std::string m_field;
};

} // namespace tessary::inference
