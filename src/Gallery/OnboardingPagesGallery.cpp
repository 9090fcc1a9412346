#include "Gallery/OnboardingPagesGallery.h"

#include "Data/JSONFileStore.h"
#include "Data/ReplacementStore.h"
#include "Data/SaveFailureNotice.h"
#include "Data/StoreEnvironment.h"
#include "Data/VocabStore.h"
#include "Foundation/ManualClock.h"
#include "Foundation/MemorySettingsStore.h"
#include "Gallery/Gallery.h"
#include "Gallery/KitGalleryStage.h"
#include "Gallery/OnboardingGalleryModel.h"
#include "Onboarding/OnboardingFlowView.h"
#include "Onboarding/OnboardingModel.h"
#include "Onboarding/OnboardingPermissions.h"
#include "Platform/Accessibility/FakeAccessibilityClient.h"
#include "Platform/Appearance/FakeAppearance.h"
#include "Platform/Audio/FakeAudioPlatform.h"
#include "Platform/Keychain/FakeKeychain.h"
#include "Platform/Keychain/KeychainStore.h"
#include "Platform/Workspace/FakeDesktopSettings.h"

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessary {

namespace {

enum class TryItState { waiting, failedDownload, idle, recording, failedTake, done };

// One setup flow over an engine the picture drives by hand, with stores in a throw-away data folder.
class OnboardingPagesGalleryFlow : public OnboardingGalleryModel {
public:
    void show(TryItState state)
    {
        using Phase = OnboardingEngine::TierProgress::Phase;
        model->downloadSelectedModels();
        switch (state) {
        case TryItState::waiting:
            speechProgress({ 310, 483, std::nullopt });
            tierProgress("qwen4b", { Phase::downloading(), 0.55, "Downloading" });
            break;
        case TryItState::failedDownload:
            speechProgress({ 90, 483, std::nullopt });
            speechDone(OnboardingEngine::DownloadResult::failure("Download failed. Check your connection."));
            tierProgress("qwen4b", { Phase::ready(), 1, "Ready" });
            break;
        default:
            speechDone(OnboardingEngine::DownloadResult::success());
            tierProgress("qwen4b", { Phase::ready(), 1, "Ready" });
            break;
        }
        QApplication::processEvents();
        model->setStep(OnboardingStep::tryIt);
        if (state == TryItState::idle || state == TryItState::waiting
            || state == TryItState::failedDownload) {
            return;
        }
        model->beginTryRecording();
        if (state == TryItState::recording) {
            return;
        }
        model->endTryRecording();
        takeOutcome(state == TryItState::failedTake
                ? OnboardingEngine::TryOutcome::failed("Didn\u2019t catch that \u2014 try again.")
                : OnboardingEngine::TryOutcome::polished("Let\u2019s go there on Friday at 6:30 p.m."));
    }

    void save(std::vector<std::string> words, std::vector<std::pair<std::string, std::string>> rules)
    {
        std::vector<VocabRow> rows;
        for (auto& word : words) {
            VocabRow row;
            row.word = std::move(word);
            rows.push_back(std::move(row));
        }
        vocabulary.setRows(std::move(rows));
        std::vector<ReplacementRow> saved;
        for (auto& [trigger, expansion] : rules) {
            ReplacementRow row;
            row.trigger = trigger;
            row.expansion = expansion;
            saved.push_back(std::move(row));
        }
        replacements.setRows(std::move(saved));
    }

    void paint(QPainter& painter, QSize size)
    {
        OnboardingFlowView view(
            *model, [] {},
            OnboardingPageServices {
                KitGalleryStage::shared().state(), vocabulary, replacements, appearance, {} });
        view.resize(size);
        view.show();
        QApplication::processEvents();
        clock.advance(std::chrono::seconds(2));
        QApplication::processEvents();
        painter.drawPixmap(0, 0, view.grab());
    }

    QTemporaryDir folder;
    std::filesystem::path dataFolder { folder.path().toStdString() };
    platform::FakeKeychain keychain;
    platform::KeychainStore keys { keychain, defaults };
    JSONFileStore files { keys, std::vector { dataFolder } };
    SaveFailureNotice notice { [](const std::string&) {} };
    StoreEnvironment environment { files, clock, notice, dataFolder };
    VocabStore vocabulary { environment };
    ReplacementStore replacements { environment };
};

void paintTryIt(QPainter& painter, QSize size, TryItState state, bool micGranted)
{
    OnboardingPagesGalleryFlow flow;
    if (!micGranted) {
        flow.micStatus = platform::MicrophoneAuthorization::notDetermined;
        flow.permissions->refresh();
    }
    flow.show(state);
    flow.paint(painter, size);
}

void paintEntries(QPainter& painter, QSize size, OnboardingStep step, bool withEntries)
{
    OnboardingPagesGalleryFlow flow;
    if (withEntries) {
        flow.save({ "Tessary", "Wordmere", "Anneliese Okonkwo-Brandt", "Kubernetes", "Zoë" },
            { { "my sig", "Best regards, Sam Rivera" },
                { "standup note",
                    "Yesterday I finished the review of the quarterly planning document and today I "
                    "start on the migration" } });
        flow.model->setVocabularyDraft("Hallstatt");
    }
    flow.model->setStep(step);
    flow.paint(painter, size);
}

// A vocabulary longer than the step's view, which then scrolls under its thin bar.
void paintLongVocabulary(QPainter& painter, QSize size)
{
    OnboardingPagesGalleryFlow flow;
    std::vector<std::string> words;
    for (int index = 1; index <= 30; ++index) {
        words.push_back("Project Name " + std::to_string(index));
    }
    flow.save(words, {});
    flow.model->setStep(OnboardingStep::vocabulary);
    flow.paint(painter, size);
}

} // namespace

void OnboardingPagesGallery::addItems(Gallery& gallery)
{
    const QSize window(640, 600);
    const std::pair<const char*, TryItState> states[] = { { "onboarding-tryit-waiting", TryItState::waiting },
        { "onboarding-tryit-failed-download", TryItState::failedDownload },
        { "onboarding-tryit-idle", TryItState::idle },
        { "onboarding-tryit-recording", TryItState::recording },
        { "onboarding-tryit-failed-take", TryItState::failedTake },
        { "onboarding-tryit-done", TryItState::done } };
    for (const auto& [name, state] : states) {
        gallery.add({ name, window,
            [window, state = state](QPainter& painter) { paintTryIt(painter, window, state, true); } });
    }
    gallery.add({ "onboarding-tryit-no-microphone", window,
        [window](QPainter& painter) { paintTryIt(painter, window, TryItState::idle, false); } });
    const std::pair<const char*, OnboardingStep> pages[]
        = { { "onboarding-vocabulary", OnboardingStep::vocabulary },
              { "onboarding-replacements", OnboardingStep::replacements } };
    for (const auto& [name, step] : pages) {
        gallery.add({ std::string(name) + "-empty", window,
            [window, step = step](QPainter& painter) { paintEntries(painter, window, step, false); } });
        gallery.add({ std::string(name) + "-entries", window,
            [window, step = step](QPainter& painter) { paintEntries(painter, window, step, true); } });
    }
    gallery.add({ "onboarding-vocabulary-overflowing", window,
        [window](QPainter& painter) { paintLongVocabulary(painter, window); } });
}

} // namespace tessary
