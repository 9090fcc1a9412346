#include "Onboarding/OnboardingEngine.h"
#include "support/MainLoop.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

using Phase = OnboardingEngine::TierProgress::Phase;

OnboardingEngine onboardingEngineWithRequiredSlots()
{
    OnboardingEngine engine;
    engine.startParakeetDownload = [](auto, auto) {};
    engine.discardParakeetDownload = [] {};
    engine.cancelParakeetDownload = [] {};
    engine.startTierDownloads = [](auto, auto) {};
    engine.partialDownloadBytes = [](const std::string&) { return std::int64_t(0); };
    engine.cancelSingleTierDownload = [](const std::string&) {};
    engine.discardSingleTierDownload = [](const std::string&) {};
    engine.finishModelSetup = [](const std::string&) { return true; };
    engine.applyPillChoice = [](bool) {};
    engine.previewPill = [](bool) {};
    engine.startTryRecording = [] {};
    engine.stopTryRecording = [](auto) {};
    return engine;
}

TEST(OnboardingEngine, DefaultsAnswerNoManifestAndAWarmUpThatSucceeds)
{
    auto engine = onboardingEngineWithRequiredSlots();
    EXPECT_TRUE(engine.hasRequiredSlots());
    EXPECT_FALSE(engine.warmUpModelsReportingReady);
    auto manifest = testing::runOnMain([engine]() { return engine.fetchManifest(); });
    EXPECT_EQ(manifest, std::nullopt);
    EXPECT_TRUE(testing::runOnMain([engine]() { return engine.warmUpModels(); }));
}

TEST(OnboardingEngine, EveryRequiredSlotIsChecked)
{
    const std::vector<void (*)(OnboardingEngine&)> removals {
        [](OnboardingEngine& e) { e.startParakeetDownload = nullptr; },
        [](OnboardingEngine& e) { e.discardParakeetDownload = nullptr; },
        [](OnboardingEngine& e) { e.cancelParakeetDownload = nullptr; },
        [](OnboardingEngine& e) { e.startTierDownloads = nullptr; },
        [](OnboardingEngine& e) { e.partialDownloadBytes = nullptr; },
        [](OnboardingEngine& e) { e.cancelSingleTierDownload = nullptr; },
        [](OnboardingEngine& e) { e.discardSingleTierDownload = nullptr; },
        [](OnboardingEngine& e) { e.finishModelSetup = nullptr; },
        [](OnboardingEngine& e) { e.warmUpSpeech = nullptr; },
        [](OnboardingEngine& e) { e.applyPillChoice = nullptr; },
        [](OnboardingEngine& e) { e.previewPill = nullptr; },
        [](OnboardingEngine& e) { e.startTryRecording = nullptr; },
        [](OnboardingEngine& e) { e.stopTryRecording = nullptr; },
    };
    for (std::size_t index = 0; index < removals.size(); ++index) {
        auto engine = onboardingEngineWithRequiredSlots();
        removals[index](engine);
        EXPECT_FALSE(engine.hasRequiredSlots()) << index;
    }
}

TEST(OnboardingEngine, TierProgressComparesEveryFieldAndPayload)
{
    const OnboardingEngine::TierProgress base { Phase::downloading(), 0.5, "50%" };
    EXPECT_EQ(base, (OnboardingEngine::TierProgress { Phase::downloading(), 0.5, "50%" }));
    EXPECT_NE(base, (OnboardingEngine::TierProgress { Phase::downloading(), 0.6, "50%" }));
    EXPECT_NE(base, (OnboardingEngine::TierProgress { Phase::downloading(), 0.5, "60%" }));
    EXPECT_NE(base, (OnboardingEngine::TierProgress { Phase::finishing(), 0.5, "50%" }));
    EXPECT_NE(Phase::failed("a"), Phase::failed("b"));
    EXPECT_NE(Phase::failed("a"), Phase::paused("a"));
    EXPECT_EQ(Phase::paused("a"), Phase::paused("a"));
}

} // namespace
} // namespace tessary
