#include "Onboarding/OnboardingEngine.h"

namespace tessary {

bool OnboardingEngine::hasRequiredSlots() const
{
    return startParakeetDownload && discardParakeetDownload && cancelParakeetDownload && fetchManifest
        && startTierDownloads && partialDownloadBytes && cancelSingleTierDownload && discardSingleTierDownload
        && finishModelSetup && warmUpModels && warmUpSpeech && applyPillChoice && previewPill
        && startTryRecording && stopTryRecording;
}

Async<std::optional<RemoteManifest>> OnboardingEngine::noManifest()
{
    co_return std::nullopt;
}

Async<bool> OnboardingEngine::warmedAtOnce()
{
    co_return true;
}

} // namespace tessary
