#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tessary {

// Starts the application again once this process has ended: a detached shell waits for our process to be
// gone (the new instance would otherwise find the single-instance name still owned and leave) and then
// runs the executable. The paths are passed as positional parameters, never spliced into the script.
namespace ResetRelaunch {

inline constexpr const char* script
    = "sleep 1; while kill -0 \"$2\" 2>/dev/null; do sleep 0.1; done; exec \"$1\"";

// /bin/sh -c <script> tessary-reset <executable> <pid>.
std::vector<std::string> arguments(const std::filesystem::path& executable, pid_t pid);

// The running executable, resolved from /proc/self/exe; empty when it cannot be read.
std::filesystem::path currentExecutable();

// Starts `arguments` (the first is the program) in a session of its own with its standard streams on
// /dev/null, no other descriptor inherited, default signal handling and no blocked signal. Does not wait
// for it; true when it started.
bool spawnDetached(const std::vector<std::string>& arguments);

} // namespace ResetRelaunch

} // namespace tessary
