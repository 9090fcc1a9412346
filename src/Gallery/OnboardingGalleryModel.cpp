#include "Gallery/OnboardingGalleryModel.h"

#include "Shell/LiveOnboardingEngine.h"
#include "Speech/RunningSpeechModel.h"

#include <QApplication>

#include <optional>
#include <string>
#include <utility>

namespace tessary {

OnboardingGalleryModel::OnboardingGalleryModel(std::function<Async<bool>()> warmUpModels)
{
    OnboardingPermissions::Probes checks;
    checks.microphoneStatus = [this] { return micStatus; };
    checks.accessibilityTrust = [this] { return trusted; };
    checks.requestMicrophoneAccess = [](std::function<void(bool)>) {};
    permissions = std::make_unique<OnboardingPermissions>(
        OnboardingPermissions::Services { audio, accessibility, desktop, defaults, clock }, std::nullopt,
        checks);
    OnboardingEngine engine;
    engine.startParakeetDownload = [this](auto progress, auto completion) {
        speechProgress = std::move(progress);
        speechDone = std::move(completion);
    };
    engine.discardParakeetDownload = [] {};
    engine.cancelParakeetDownload = [] {};
    engine.startTierDownloads = [this](auto, auto callback) { tierProgress = std::move(callback); };
    engine.partialDownloadBytes = [](const std::string&) { return std::int64_t(0); };
    engine.cancelSingleTierDownload = [](const std::string&) {};
    engine.discardSingleTierDownload = [](const std::string&) {};
    engine.finishModelSetup = [](const std::string&) { return true; };
    if (warmUpModels) {
        engine.warmUpModels = std::move(warmUpModels);
    }
    engine.applyPillChoice = [](bool) {};
    engine.previewPill = [](bool) {};
    engine.startTryRecording = [] {};
    engine.stopTryRecording = [this](auto outcome) { takeOutcome = std::move(outcome); };
    OnboardingProbes probes;
    probes.freeDiskBytes = [] { return std::optional<std::int64_t>(); };
    probes.speechInstalledOnDisk = [] { return false; };
    probes.tierInstalledOnDisk = [](const std::string&) { return false; };
    model = std::make_unique<OnboardingModel>(engine, *permissions, clock, probes);
}

void OnboardingGalleryModel::showDownloads(Downloads state)
{
    using Phase = OnboardingEngine::TierProgress::Phase;
    if (state == Downloads::fresh) {
        return;
    }
    model->downloadSelectedModels();
    switch (state) {
    case Downloads::fresh:
        break;
    case Downloads::downloading:
        speechProgress({ 250, 483, std::nullopt });
        tierProgress("qwen4b", { Phase::downloading(), 0.37, "Downloading" });
        break;
    case Downloads::paused:
        speechProgress({ 120, 483, std::nullopt });
        tierProgress("qwen4b", { Phase::downloading(), 0.2, "Downloading" });
        model->cancelSpeechDownload();
        model->pauseTier("qwen4b");
        break;
    case Downloads::failed:
        speechProgress({ 90, 483, std::nullopt });
        speechDone(OnboardingEngine::DownloadResult::failure("Download failed. Check your connection."));
        tierProgress("qwen4b", { Phase::failed("The model server did not answer. Press Retry."), 0.3, "" });
        break;
    case Downloads::ready:
        speechDone(OnboardingEngine::DownloadResult::success());
        tierProgress("qwen4b", { Phase::ready(), 1, "Ready" });
        break;
    case Downloads::speechOnly: {
        model->probes().speechUsesWorker = true;
        model->probes().workerModel = [] {
            return RunningSpeechModel { RunningSpeechModel::embeddedName, true, 51'000'000 };
        };
        const std::string sentence = LiveOnboardingEngine::polishUnavailableText;
        tierProgress("qwen4b", { Phase::unavailable(sentence), 0, sentence });
        speechDone(OnboardingEngine::DownloadResult::success());
        break;
    }
    }
    QApplication::processEvents();
}

} // namespace tessary
