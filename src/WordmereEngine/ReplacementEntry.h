#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace wordmere {

// One user text replacement rule: the trigger phrase and the text that replaces it.
struct ReplacementEntry {
    std::string trigger;
    std::string expansion;
    bool enabled;

    bool operator==(const ReplacementEntry&) const = default;
};

} // namespace wordmere

template <> struct std::hash<wordmere::ReplacementEntry> {
    std::size_t operator()(const wordmere::ReplacementEntry& entry) const
    {
        std::size_t seed = std::hash<std::string>()(entry.trigger);
        auto combine = [&seed](std::size_t value) {
            seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
        };
        combine(std::hash<std::string>()(entry.expansion));
        combine(std::hash<bool>()(entry.enabled));
        return seed;
    }
};
