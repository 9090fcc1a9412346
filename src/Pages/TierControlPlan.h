#pragma once

#include "App/PolishTier.h"
#include "Pages/ModelsPageSources.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tessary {

// What the trailing control of a language-model tier shows, chosen from its download state by the first
// matching line: a failure, a pause, a download, its check or unpacking, an idle caption, else the resting
// control of an installed or of a missing tier.
struct TierControlPlan {
    enum class Kind { failure, paused, downloading, preparing, idleCaption, restingDeployed, restingMissing };
    // The one item under the update button of an installed tier.
    enum class Tag { warming, active, makeActive };

    Kind kind = Kind::restingMissing;
    std::string message; // failure
    double progress = 0; // downloading, preparing
    std::string caption; // downloading, preparing, idleCaption
    bool offersUpdate = false; // restingDeployed
    Tag tag = Tag::makeActive; // restingDeployed
    bool makeActiveEnabled = true; // restingDeployed, Tag::makeActive
    std::string mainTitle; // restingMissing: "Resume" or the download title
    bool offersCancel = false; // restingMissing

    // `partialBytes` is asked only for a resting tier that is not installed.
    static TierControlPlan choose(const std::optional<ModelsPageSources::TierState>& state,
        const PolishTier& tier, bool deployed, bool updatable,
        const std::optional<std::string>& activatingTierID, const std::function<std::int64_t()>& partialBytes,
        const std::string& downloadTitle);

    friend bool operator==(const TierControlPlan&, const TierControlPlan&) = default;
};

} // namespace tessary
