#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// Reads a gzip-compressed tar archive's listing and finds the first member that could reach outside the
// folder it is unpacked into: an absolute name, a ".." component, or a link whose target leaves the folder.
namespace TarArchiveCheck {

// The arguments of the listing that firstUnsafeMember reads: verbose, numeric owners, escaped names.
std::vector<std::string> listingArguments(const std::filesystem::path& archive);

// The offending member's name in such a listing, or nullopt when every member stays inside.
std::optional<std::string> firstUnsafeMember(std::string_view listing);

// One line of a verbose, numeric-owner, escape-quoted listing: the member that escapes, if any.
std::optional<std::string> unsafeMemberOf(std::string_view line);

} // namespace TarArchiveCheck

} // namespace tessary
