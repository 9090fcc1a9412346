#pragma once

#include <filesystem>
#include <optional>

namespace tessary {

// Where the speech worker of a program is: beside the program (the build folder), else in the installed
// layout's folder for helper programs (<prefix>/libexec/tessary/ beside <prefix>/bin/).
namespace WorkerExecutableLocation {

// The first of the two places that holds an executable worker; nothing when neither does.
std::optional<std::filesystem::path> forProgram(const std::filesystem::path& program);

} // namespace WorkerExecutableLocation

} // namespace tessary
