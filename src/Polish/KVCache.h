#pragma once

#include <memory>
#include <vector>

namespace tessary {

// The key-value cache of one layer of a model: the state after the positions processed so far.
class KVCache {
public:
    virtual ~KVCache() = default;

    // The number of positions the cache holds.
    virtual int length() const = 0;
    // An independent copy: extending either afterwards leaves the other as it was.
    virtual std::shared_ptr<KVCache> copy() const = 0;
};

// One cache per layer, in layer order.
using KVCacheSet = std::vector<std::shared_ptr<KVCache>>;

} // namespace tessary
