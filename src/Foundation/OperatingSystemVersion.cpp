#include "Foundation/OperatingSystemVersion.h"

#include <fstream>
#include <sstream>
#include <sys/utsname.h>

namespace tessary {

namespace {

// An os-release value: unquoted, or in double or single quotes with backslash escapes.
std::string osReleaseValue(std::string_view raw)
{
    if (raw.size() < 2 || (raw.front() != '"' && raw.front() != '\'') || raw.back() != raw.front()) {
        return std::string(raw);
    }
    std::string value;
    auto inner = raw.substr(1, raw.size() - 2);
    for (std::size_t index = 0; index < inner.size(); ++index) {
        if (inner[index] == '\\' && index + 1 < inner.size()) {
            ++index;
        }
        value += inner[index];
    }
    return value;
}

std::optional<std::string> prettyName(const std::string& osRelease)
{
    std::istringstream lines(osRelease);
    std::string line;
    std::optional<std::string> found;
    while (std::getline(lines, line)) {
        constexpr std::string_view key = "PRETTY_NAME=";
        if (line.starts_with(key)) {
            auto raw = std::string_view(line).substr(key.size());
            while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\t' || raw.back() == '\r')) {
                raw.remove_suffix(1);
            }
            found = osReleaseValue(raw);
        }
    }
    return found;
}

std::optional<std::string> readOsRelease()
{
    // The distribution's file, else the vendor's default.
    for (const char* path : { "/etc/os-release", "/usr/lib/os-release" }) {
        std::ifstream file(path);
        if (file) {
            std::ostringstream text;
            text << file.rdbuf();
            return text.str();
        }
    }
    return std::nullopt;
}

} // namespace

std::string operatingSystemVersion(
    const std::optional<std::string>& osRelease, std::string_view kernelRelease)
{
    std::string kernel = "Linux " + std::string(kernelRelease);
    auto name = osRelease ? prettyName(*osRelease) : std::nullopt;
    if (!name || name->empty()) {
        return kernel;
    }
    return *name + ", " + kernel;
}

std::string operatingSystemVersion()
{
    utsname system {};
    std::string release = uname(&system) == 0 ? system.release : "";
    return operatingSystemVersion(readOsRelease(), release);
}

} // namespace tessary
