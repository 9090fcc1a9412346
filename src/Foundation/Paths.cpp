#include "Foundation/Paths.h"

#include <cstdlib>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace tessary::Paths {

namespace {
// The XDG rules ignore relative values.
std::filesystem::path fromEnvironment(const char* name, const std::filesystem::path& fallback)
{
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] == '/') {
        return value;
    }
    return fallback;
}
} // namespace

std::filesystem::path home()
{
    if (const char* value = std::getenv("HOME"); value != nullptr && value[0] == '/') {
        return value;
    }
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return std::filesystem::temp_directory_path();
}

std::filesystem::path dataHome()
{
    return fromEnvironment("XDG_DATA_HOME", home() / ".local" / "share");
}
std::filesystem::path configHome()
{
    return fromEnvironment("XDG_CONFIG_HOME", home() / ".config");
}
std::filesystem::path cacheHome()
{
    return fromEnvironment("XDG_CACHE_HOME", home() / ".cache");
}
std::filesystem::path runtimeDir()
{
    // Without a runtime folder (startx, ssh) the temporary folder is shared by every user: a folder of this
    // user's own in it, named by the user id.
    return fromEnvironment("XDG_RUNTIME_DIR",
        std::filesystem::temp_directory_path() / ("tessary-" + std::to_string(::getuid())));
}

std::filesystem::path appDataDirectory()
{
    return dataHome() / "wordmere";
}
std::filesystem::path secondDataDirectory()
{
    return dataHome() / "Tessary";
}
std::filesystem::path configDirectory()
{
    return configHome() / "tessary";
}
std::filesystem::path cacheDirectory()
{
    return cacheHome() / "tessary";
}
std::filesystem::path settingsFile()
{
    return configDirectory() / "defaults.ini";
}

} // namespace tessary::Paths
