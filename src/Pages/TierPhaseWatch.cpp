#include "Pages/TierPhaseWatch.h"

namespace tessary {

TierPhaseWatch::Phases TierPhaseWatch::phasesOf(const ModelsPageSources::TierStates& states)
{
    Phases phases;
    for (const auto& [tier, state] : states) {
        phases.emplace(tier, state.phase);
    }
    return phases;
}

bool TierPhaseWatch::receive(const ModelsPageSources::TierStates& states)
{
    Phases phases = phasesOf(states);
    if (phases == last_) {
        return false;
    }
    last_ = std::move(phases);
    return true;
}

} // namespace tessary
