#include "WordmereEngine/Cleanup/RegexCache.h"

namespace wordmere {

namespace {

// Enough for the vocabulary patterns of a few large vocabularies and the patterns built from the text.
constexpr std::size_t sharedRegexCacheCapacity = 4096;

} // namespace

std::size_t RegexCache::KeyHash::operator()(const Key& key) const
{
    return std::size_t(key.first.hashCode()) * 31U + std::size_t(key.second);
}

RegexCache::RegexCache(std::size_t capacity)
    : capacity_(capacity)
{
}

std::optional<Regex> RegexCache::compiled(const icu::UnicodeString& pattern, RegexOptions options)
{
    Key key(pattern, options);
    {
        const std::lock_guard lock(mutex_);
        const auto found = index_.find(key);
        if (found != index_.end()) {
            recent_.splice(recent_.begin(), recent_, found->second);
            return found->second->second;
        }
    }
    // Compiled outside the lock, so that one slow pattern does not hold up the other threads; two threads
    // that compile the same pattern at once keep the first one stored.
    std::optional<Regex> regex = Regex::compile(pattern, options);
    const std::lock_guard lock(mutex_);
    if (capacity_ == 0 || index_.contains(key)) {
        return regex;
    }
    recent_.emplace_front(key, regex);
    index_.emplace(std::move(key), recent_.begin());
    if (recent_.size() > capacity_) {
        index_.erase(recent_.back().first);
        recent_.pop_back();
    }
    return regex;
}

bool RegexCache::holds(const icu::UnicodeString& pattern, RegexOptions options) const
{
    const std::lock_guard lock(mutex_);
    return index_.contains(Key(pattern, options));
}

std::size_t RegexCache::size() const
{
    const std::lock_guard lock(mutex_);
    return recent_.size();
}

RegexCache& RegexCache::shared()
{
    static RegexCache cache(sharedRegexCacheCapacity);
    return cache;
}

} // namespace wordmere
