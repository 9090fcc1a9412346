#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// One language-model tier row of the models page.
struct PolishTier {
    std::string id;
    std::string name;
    std::string modelID;
    std::string blurb;
    // Size on disk in decimal gigabytes.
    double diskGB = 0;
    bool installed = false;
    // At most one row is active; when several are, the first is the one stored.
    bool active = false;

    friend bool operator==(const PolishTier&, const PolishTier&) = default;
};

// The tier identifier used when no offered tier was stored.
inline constexpr std::string_view defaultTierID = "qwen4b";

// One installed row per offered model of the catalogue, in its order, active exactly for the default tier.
// Built once, on first use.
const std::vector<PolishTier>& shippedPolishTiers();

} // namespace tessary
