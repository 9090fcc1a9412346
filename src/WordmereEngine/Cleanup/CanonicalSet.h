#pragma once

#include "WordmereEngine/UnicodeStringHash.h"

#include <unicode/unistr.h>

#include <cstddef>
#include <initializer_list>
#include <unordered_set>

namespace wordmere {

// A set of texts in which canonically equivalent texts are one member.
class CanonicalSet {
public:
    CanonicalSet() = default;
    CanonicalSet(std::initializer_list<icu::UnicodeString> texts);

    // Whether the text was new to the set.
    bool insert(const icu::UnicodeString& text);
    bool contains(const icu::UnicodeString& text) const;
    std::size_t size() const { return keys_.size(); }
    bool empty() const { return keys_.empty(); }

private:
    std::unordered_set<icu::UnicodeString, UnicodeStringHash> keys_;
};

} // namespace wordmere
