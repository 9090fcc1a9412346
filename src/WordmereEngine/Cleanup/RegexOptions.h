#pragma once

namespace wordmere {

// How a pattern is compiled: as written, or matching letters regardless of case.
enum class RegexOptions {
    none,
    caseInsensitive,
};

} // namespace wordmere
