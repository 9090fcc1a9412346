#include "Pages/TierControlPlan.h"

namespace tessary {

namespace {

using TierPlanPhase = ModelsPageSources::TierState::Phase::Kind;

TierControlPlan restingTierPlan(const PolishTier& tier, bool deployed, bool updatable,
    const std::optional<std::string>& activatingTierID, const std::function<std::int64_t()>& partialBytes,
    const std::string& downloadTitle)
{
    TierControlPlan plan;
    if (deployed) {
        plan.kind = TierControlPlan::Kind::restingDeployed;
        plan.offersUpdate = updatable;
        if (activatingTierID == tier.id) {
            plan.tag = TierControlPlan::Tag::warming;
        } else if (tier.active) {
            plan.tag = TierControlPlan::Tag::active;
        } else {
            plan.tag = TierControlPlan::Tag::makeActive;
            plan.makeActiveEnabled = !activatingTierID.has_value();
        }
        return plan;
    }
    bool partial = partialBytes && partialBytes() > 0;
    plan.kind = TierControlPlan::Kind::restingMissing;
    plan.mainTitle = partial ? "Resume" : downloadTitle;
    plan.offersCancel = partial;
    return plan;
}

} // namespace

TierControlPlan TierControlPlan::choose(const std::optional<ModelsPageSources::TierState>& state,
    const PolishTier& tier, bool deployed, bool updatable, const std::optional<std::string>& activatingTierID,
    const std::function<std::int64_t()>& partialBytes, const std::string& downloadTitle)
{
    TierControlPlan plan;
    if (state) {
        switch (state->phase.kind) {
        case TierPlanPhase::failed:
            plan.kind = Kind::failure;
            plan.message = state->phase.message;
            return plan;
        case TierPlanPhase::paused:
            plan.kind = Kind::paused;
            return plan;
        case TierPlanPhase::downloading:
        case TierPlanPhase::verifying:
        case TierPlanPhase::unpacking:
            plan.kind = state->phase.kind == TierPlanPhase::downloading ? Kind::downloading : Kind::preparing;
            plan.progress = state->progress;
            plan.caption = state->caption;
            return plan;
        case TierPlanPhase::idle:
            if (!state->caption.empty()) {
                plan.kind = Kind::idleCaption;
                plan.caption = state->caption;
                return plan;
            }
            break;
        case TierPlanPhase::ready:
            break;
        }
    }
    return restingTierPlan(tier, deployed, updatable, activatingTierID, partialBytes, downloadTitle);
}

} // namespace tessary
