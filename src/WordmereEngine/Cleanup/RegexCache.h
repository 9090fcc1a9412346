#pragma once

#include "WordmereEngine/Cleanup/Regex.h"
#include "WordmereEngine/Cleanup/RegexOptions.h"

#include <unicode/unistr.h>

#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

namespace wordmere {

// Patterns compiled once and kept for the next call that asks for the same pattern with the same options:
// the passes build some patterns from the user's vocabulary, so these cannot be fixed in the code. The cache
// keeps the most recently used patterns up to its capacity and drops the least recently used beyond it. A
// pattern that does not compile is remembered as such. Safe to share between threads.
class RegexCache {
public:
    explicit RegexCache(std::size_t capacity);

    // The pattern compiled with the options, or nothing when it does not compile.
    std::optional<Regex> compiled(
        const icu::UnicodeString& pattern, RegexOptions options = RegexOptions::none);

    // Whether the pattern with the options is held now.
    bool holds(const icu::UnicodeString& pattern, RegexOptions options = RegexOptions::none) const;
    std::size_t size() const;

    // The cache the cleanup passes share.
    static RegexCache& shared();

private:
    using Key = std::pair<icu::UnicodeString, RegexOptions>;
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    using Entry = std::pair<Key, std::optional<Regex>>;

    std::size_t capacity_;
    mutable std::mutex mutex_;
    std::list<Entry> recent_;
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
};

} // namespace wordmere
