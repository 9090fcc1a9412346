#include "Pages/SpeechCardPlan.h"

#include "Pages/ModelSizeText.h"

namespace tessary {

namespace {

using SpeechPlanPhase = SpeechModelStatus::Phase::Kind;

std::string speechPlanStatus(const SpeechCardPlan::Inputs& inputs)
{
    const auto& phase = inputs.phase;
    switch (phase.kind) {
    case SpeechPlanPhase::working:
        return phase.text.empty() ? std::string("Downloading\u2026") : phase.text;
    case SpeechPlanPhase::failed:
        return phase.text;
    case SpeechPlanPhase::ready:
        if (inputs.installedBytes) {
            return "Disk size " + ModelSizeText::compactSize(*inputs.installedBytes);
        }
        break;
    case SpeechPlanPhase::absent:
        break;
    }
    static const std::optional<RemoteManifest> none;
    const auto& remote = inputs.remote ? *inputs.remote : none;
    return "Disk size "
        + ModelSizeText::compactSize(ModelSizeText::speechBytes(remote, inputs.useGGUFPrototype));
}

// The service offers the speech package of the engine in use.
bool speechPlanOffersPackage(const SpeechCardPlan::Inputs& inputs)
{
    if (!inputs.remote || !*inputs.remote) {
        return false;
    }
    const auto& remote = **inputs.remote;
    return bool(inputs.useGGUFPrototype ? remote.parakeetGGUF : remote.parakeet);
}

} // namespace

SpeechCardPlan SpeechCardPlan::of(const Inputs& inputs)
{
    SpeechCardPlan plan;
    plan.status = speechPlanStatus(inputs);
    const auto& phase = inputs.phase;
    switch (phase.kind) {
    case SpeechPlanPhase::ready:
        plan.badgeActive = true;
        if (inputs.runsEmbedded && inputs.canStart && speechPlanOffersPackage(inputs)) {
            // The button says what it gets: the card names the model that runs now.
            plan.mainTitle = "Download Parakeet";
            return plan;
        }
        plan.control = Control::active;
        return plan;
    case SpeechPlanPhase::working:
        plan.control = Control::working;
        plan.fraction = phase.fraction;
        plan.caption = phase.text;
        plan.pauseEnabled = phase.fraction < 1;
        return plan;
    case SpeechPlanPhase::absent:
    case SpeechPlanPhase::failed:
        break;
    }
    if (!inputs.canStart) {
        plan.control = Control::notInstalled;
        return plan;
    }
    bool failed = phase.kind == SpeechPlanPhase::failed;
    plan.control = Control::offer;
    plan.mainTitle = inputs.isPaused ? "Resume" : failed ? "Retry" : "Download";
    plan.offersReport = failed;
    plan.failureMessage = failed ? phase.text : std::string();
    plan.offersCancel = inputs.isPaused || (inputs.partialBytes && inputs.partialBytes() > 0);
    return plan;
}

} // namespace tessary
