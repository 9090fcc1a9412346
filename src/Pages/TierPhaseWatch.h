#pragma once

#include "Pages/ModelsPageSources.h"

#include <map>
#include <string>

namespace tessary {

// The phase of every tier's download as last seen, to tell a change of phase from a progress tick.
class TierPhaseWatch {
public:
    using Phases = std::map<std::string, ModelsPageSources::TierState::Phase>;

    static Phases phasesOf(const ModelsPageSources::TierStates& states);

    // Takes the states as seen without reacting to them.
    void reset(const ModelsPageSources::TierStates& states) { last_ = phasesOf(states); }
    // Takes new states; true when their phases differ from the last ones seen (tiers, cases or messages).
    bool receive(const ModelsPageSources::TierStates& states);

    const Phases& lastPhases() const { return last_; }

private:
    Phases last_;
};

} // namespace tessary
