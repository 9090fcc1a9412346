#include "Polish/PrefixStates.h"

namespace tessary {

const PrefixStates::Entry* PrefixStates::find(const std::string& key, const std::vector<TokenID>& ids) const
{
    auto found = entries_.find(key);
    if (found == entries_.end() || found->second.ids != ids) {
        return nullptr;
    }
    return &found->second;
}

bool PrefixStates::contains(const std::string& key, const std::vector<TokenID>& ids) const
{
    std::lock_guard guard(lock_);
    return find(key, ids) != nullptr;
}

std::optional<KVCacheSet> PrefixStates::snapshot(
    const std::string& key, const std::vector<TokenID>& ids) const
{
    std::lock_guard guard(lock_);
    const auto* entry = find(key, ids);
    if (!entry) {
        return std::nullopt;
    }
    KVCacheSet copies;
    copies.reserve(entry->cache.size());
    for (const auto& layer : entry->cache) {
        copies.push_back(layer->copy());
    }
    return copies;
}

void PrefixStates::insert(const std::string& key, std::vector<TokenID> ids, KVCacheSet cache)
{
    std::lock_guard guard(lock_);
    if (!entries_.contains(key)) {
        if (insertionOrder_.size() >= capacity) {
            entries_.erase(insertionOrder_.front());
            insertionOrder_.pop_front();
        }
        insertionOrder_.push_back(key);
    }
    entries_[key] = Entry { std::move(ids), std::move(cache) };
}

std::vector<std::string> PrefixStates::keys() const
{
    std::lock_guard guard(lock_);
    return { insertionOrder_.begin(), insertionOrder_.end() };
}

} // namespace tessary
