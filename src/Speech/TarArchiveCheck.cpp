#include "Speech/TarArchiveCheck.h"

#include <sstream>

namespace tessary::TarArchiveCheck {

namespace {

// The path stays below the folder it is taken from (lexically, with ".." resolved against `base`).
bool staysInside(const std::filesystem::path& base, const std::filesystem::path& path)
{
    if (path.is_absolute()) {
        return false;
    }
    int depth = 0;
    for (const auto& component : base / path) {
        if (component == "..") {
            --depth;
        } else if (component != "." && !component.empty()) {
            ++depth;
        }
        if (depth < 0) {
            return false;
        }
    }
    return true;
}

bool hasParentComponent(const std::filesystem::path& path)
{
    for (const auto& component : path) {
        if (component == "..") {
            return true;
        }
    }
    return false;
}

// Skips the five leading fields of a verbose line: mode, owner/group, size, date, time.
std::string_view memberPart(std::string_view line)
{
    std::size_t at = 0;
    for (int field = 0; field < 5; ++field) {
        at = line.find_first_not_of(' ', at);
        at = line.find(' ', at);
        if (at == std::string_view::npos) {
            return {};
        }
    }
    return line.substr(line.find_first_not_of(' ', at));
}

} // namespace

std::optional<std::string> unsafeMemberOf(std::string_view line)
{
    if (line.empty()) {
        return std::nullopt;
    }
    auto member = memberPart(line);
    std::string name(member);
    std::optional<std::string> target;
    const char* separator = line.front() == 'l' ? " -> " : line.front() == 'h' ? " link to " : nullptr;
    if (separator) {
        auto split = member.find(separator);
        if (split == std::string_view::npos || member.find(separator, split + 1) != std::string_view::npos) {
            return std::string(member);
        }
        name = std::string(member.substr(0, split));
        target = std::string(member.substr(split + std::string_view(separator).size()));
    }
    std::filesystem::path path(name);
    if (name.empty() || path.is_absolute() || hasParentComponent(path)) {
        return name;
    }
    if (target) {
        // A symbolic link's target is taken from the link's folder; a hard link's names another member.
        auto base = line.front() == 'l' ? path.parent_path() : std::filesystem::path();
        if (target->empty() || !staysInside(base, *target)) {
            return name;
        }
    }
    return std::nullopt;
}

std::vector<std::string> listingArguments(const std::filesystem::path& archive)
{
    return { "/usr/bin/tar", "-tvzf", archive.string(), "--numeric-owner", "--quoting-style=escape" };
}

std::optional<std::string> firstUnsafeMember(std::string_view listing)
{
    std::istringstream lines { std::string(listing) };
    std::string line;
    while (std::getline(lines, line)) {
        if (auto member = unsafeMemberOf(line)) {
            return member;
        }
    }
    return std::nullopt;
}

} // namespace tessary::TarArchiveCheck
