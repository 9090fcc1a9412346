#pragma once

#include <string_view>

namespace wordmere {

// A read-only set of lower-case words, asked for membership by a word's UTF-8 spelling.
class WordLookup {
public:
    virtual ~WordLookup() = default;

    virtual bool contains(std::string_view word) const = 0;
    virtual bool empty() const = 0;
};

} // namespace wordmere
