#pragma once

#include <exception>
#include <string>

namespace tessary {

// What a caught failure says of itself, for log lines and error texts: its what() text, or "Unknown error"
// for a value that is not a std::exception.
std::string exceptionText(const std::exception_ptr& error);

} // namespace tessary
