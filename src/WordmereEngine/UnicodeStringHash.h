#pragma once

#include <unicode/unistr.h>

#include <cstddef>

namespace wordmere {

// Hashes ICU strings for the standard unordered containers.
struct UnicodeStringHash {
    std::size_t operator()(const icu::UnicodeString& text) const { return std::size_t(text.hashCode()); }
};

} // namespace wordmere
