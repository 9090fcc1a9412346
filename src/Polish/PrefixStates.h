#pragma once

#include "Polish/KVCache.h"
#include "Polish/TokenID.h"

#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tessary {

// The polish engine's store of prompt-prefix states, keyed by the prefix text. Holds at most `capacity`
// entries and evicts them in the order they were first inserted, however often they were used since. Every
// operation holds the store's lock from start to end, so it is safe from any thread.
class PrefixStates {
public:
    static constexpr std::size_t capacity = 4;

    struct Entry {
        std::vector<TokenID> ids;
        // The model's state after every id of `ids`, one cache per layer.
        KVCacheSet cache;
    };

    // Whether `key` is stored with exactly these ids.
    bool contains(const std::string& key, const std::vector<TokenID>& ids) const;
    // A copy of every layer cache of the entry of `key` when it is stored with exactly these ids; the stored
    // caches themselves are never handed out.
    std::optional<KVCacheSet> snapshot(const std::string& key, const std::vector<TokenID>& ids) const;
    // Stores the entry; a key already present keeps its place in the eviction order.
    void insert(const std::string& key, std::vector<TokenID> ids, KVCacheSet cache);

    // The stored keys, oldest first insertion first.
    std::vector<std::string> keys() const;

private:
    const Entry* find(const std::string& key, const std::vector<TokenID>& ids) const;

    mutable std::mutex lock_;
    std::map<std::string, Entry> entries_;
    std::deque<std::string> insertionOrder_;
};

} // namespace tessary
