#pragma once

#include "Foundation/Clock.h"
#include "Foundation/Task.h"
#include "Onboarding/LaunchArtifact.h"
#include "Speech/RunningSpeechModel.h"

#include <QString>
#include <QWidget>

#include <chrono>
#include <optional>

class QHideEvent;
class QShowEvent;

namespace tessary {

class LaunchDownloadRow;
class OnboardingModel;

// The two model rows of the download page, speech above polishing, over the flow model's published values.
// While shown it also redraws every 0.2 s on the model's clock, so a warming model's bar creeps on without
// a published change.
class LaunchDownloadStatus final : public QWidget {
    Q_OBJECT

public:
    static constexpr auto repaintInterval = std::chrono::milliseconds(200);
    static constexpr const char* tierID = "qwen4b";

    // The model must outlive the view.
    LaunchDownloadStatus(OnboardingModel& model, bool controls, bool compact, QWidget* parent = nullptr);
    ~LaunchDownloadStatus() override;

    static LaunchArtifact speechArtifact(OnboardingModel& model, Clock::TimePoint at);
    static LaunchArtifact polishArtifact(OnboardingModel& model, Clock::TimePoint at);
    // The worker engine's installed model; the Parakeet model by name when the engine is another.
    static RunningSpeechModel workerModel(const OnboardingModel& model);
    // The name of the speech model that runs, or will run once downloaded.
    static QString speechName(const OnboardingModel& model);
    // The embedded recogniser's files when it is what runs, else the manifest's figure for the recogniser's
    // package, else the worker's file or the built-in estimate.
    static QString speechSize(const OnboardingModel& model);
    // The manifest's figure for the tier, else the catalogue's estimate.
    static QString polishSize(const OnboardingModel& model);
    // Some selected tier's download failed.
    static bool polishFailed(const OnboardingModel& model);
    // Stops the speech download, deletes its partial files and clears its bar and caption.
    static void discardSpeech(OnboardingModel& model);

    LaunchDownloadRow* speechRow() const { return speech_; }
    LaunchDownloadRow* polishRow() const { return polish_; }
    bool isTicking() const { return ticking_.isValid(); }
    // Re-reads the model at the clock's now.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void startTicking();
    void stopTicking();

    OnboardingModel& model_;
    LaunchDownloadRow* speech_;
    LaunchDownloadRow* polish_;
    Task<void> ticking_;
};

} // namespace tessary
