#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace tessary::inference {

// Parses JSON that comes from outside the application (a model folder, the network) within fixed limits, so
// a hostile document cannot exhaust the stack or the memory: nesting deeper than `maxDepth` arrays and
// objects is refused while parsing, before any deep value exists (copying, comparing or printing one
// recurses once per level). Errors are BoundedJsonError.
namespace BoundedJson {

inline constexpr int defaultDepth = 64;

// The document in `text`. Throws BoundedJsonError when it is not JSON or is nested too deeply.
nlohmann::json parse(std::string_view text, int maxDepth = defaultDepth);

// The document in `file`, which must be a regular file (a link to one is followed) of at most `maxBytes`.
// FIFOs and devices are refused without being read. Throws BoundedJsonError.
nlohmann::json readFile(const std::filesystem::path& file, std::size_t maxBytes, int maxDepth = defaultDepth);

} // namespace BoundedJson

} // namespace tessary::inference
