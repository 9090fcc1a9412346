#include "Dictation/KeyboardLayout.h"

#include "Foundation/Logger.h"

#include <mutex>
#include <utility>

namespace tessary {
namespace {

struct LayoutCache {
    std::mutex lock;
    std::shared_ptr<platform::KeyboardLayoutSource> source;
    bool resolved = false;
    std::optional<platform::CharacterMap> map;
};

LayoutCache& cache()
{
    static LayoutCache shared;
    return shared;
}

std::optional<platform::CharacterMap> readMap(platform::KeyboardLayoutSource* source)
{
    if (!source)
        return std::nullopt;
    auto map = source->currentCharacterMap();
    if (map && map->empty())
        return std::nullopt;
    return map;
}

} // namespace

void KeyboardLayout::setSource(std::shared_ptr<platform::KeyboardLayoutSource> source)
{
    auto& shared = cache();
    std::lock_guard guard(shared.lock);
    shared.source = std::move(source);
    shared.resolved = false;
    shared.map.reset();
}

std::optional<platform::CharacterMap> KeyboardLayout::currentCharacterMap()
{
    auto& shared = cache();
    std::shared_ptr<platform::KeyboardLayoutSource> source;
    {
        std::lock_guard guard(shared.lock);
        source = shared.source;
    }
    return readMap(source.get());
}

std::optional<platform::CharacterMap> KeyboardLayout::cachedCharacterMap()
{
    auto& shared = cache();
    std::lock_guard guard(shared.lock);
    if (!shared.resolved) {
        shared.resolved = true;
        shared.map = readMap(shared.source.get());
        if (!shared.map)
            Logger("wordmere", "dictation")
                .error("keyboard layout could not be read — letter hotkeys fall back to the ANSI table");
    }
    return shared.map;
}

void KeyboardLayout::reset()
{
    auto& shared = cache();
    std::lock_guard guard(shared.lock);
    shared.resolved = false;
    shared.map.reset();
}

} // namespace tessary
