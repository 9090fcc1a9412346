#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessary {

// The running system's version as reports show it: the distribution's PRETTY_NAME from os-release, then
// ", Linux " and the kernel release ("Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64"); "Linux " and
// the release alone when no os-release names the distribution.
std::string operatingSystemVersion();

// The same from its two sources: the text of an os-release file (none when none could be read) and the
// kernel release.
std::string operatingSystemVersion(
    const std::optional<std::string>& osRelease, std::string_view kernelRelease);

} // namespace tessary
