#include "Pages/WordDiffCache.h"

#include "Pages/WordDiff.h"

namespace tessary {

WordDiffCache& WordDiffCache::shared()
{
    static WordDiffCache cache;
    return cache;
}

const DiffRender& WordDiffCache::render(const QUuid& id, const std::string& raw, const std::string& polished)
{
    auto found = store_.find(id);
    if (found != store_.end() && found->raw == raw && found->polished == polished) {
        return found->render;
    }
    ++computations_;
    Slot slot { raw, polished, WordDiff::render(raw, polished) };
    if (found != store_.end()) {
        *found = std::move(slot);
        return found->render;
    }
    insertionOrder_.push_back(id);
    while (insertionOrder_.size() > capacity) {
        store_.remove(insertionOrder_.front());
        insertionOrder_.pop_front();
    }
    return store_.insert(id, std::move(slot))->render;
}

} // namespace tessary
