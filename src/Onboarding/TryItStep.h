#pragma once

#include "Components/KitContainer.h"
#include "Foundation/Task.h"
#include "Onboarding/OnboardingModel.h"
#include "Onboarding/OnboardingPageServices.h"
#include "Theme/AnimatedValue.h"

#include <QColor>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

class QHideEvent;
class QShowEvent;

namespace tessary {

class FnKeycap;
class FrameTicker;
class LaunchCard;
class LongProgressBar;
class OnboardingPermissions;
class OnboardingWrappedText;
class StepTitle;
class ToyButton;
class TryItOutputRow;
class TryItPlainButton;

// The last setup page: hold the dictation key, say the sample sentence, and the polished result lands in an
// editable field, later takes appending to it. Until both models are downloaded, installed and warm it
// shows a waiting card instead. The take itself belongs to the flow model and the window controller, which
// routes the dictation key here; the page mirrors the take's phases, offers help when the key seems to do
// nothing, and finishes the setup with "Skip" or, after a polished take, "Start using Tessary".
class TryItStep final : public KitContainer {
    Q_OBJECT

public:
    using TryPhase = OnboardingModel::TryPhase;

    static constexpr const char* helpVariable = "TESSARY_ONBOARDING_TEST";
    static constexpr std::chrono::seconds helpDelay { 15 };
    static constexpr double keycapSize = 36;
    static constexpr const char* waitingTitle = "Finishing your models\u2026";
    static constexpr const char* failedTitle = "A download hit a problem.";
    static constexpr const char* waitingSubtitle
        = "Almost there \u2014 Try it unlocks automatically the moment your models are ready.";

    // Everything must outlive the page. onComplete finishes the setup.
    TryItStep(OnboardingModel& model, OnboardingPermissions& permissions, OnboardingPageServices services,
        std::function<void()> onComplete, FrameTicker& ticker, QWidget* parent = nullptr);
    ~TryItStep() override;

    // The dictation key as the texts name it: the desktop's name of the stored key ("fn" in any letter case
    // is the Right Ctrl key that holds the function flag here, "ctrl+opt" Ctrl+Alt); a key without one stays
    // as stored.
    static QString spokenKeyName(const std::string& stored);
    // A cap label of six or more characters widens the cap instead of shrinking its label.
    static std::optional<double> keycapWidth(const QString& label, double size);
    static QColor keycapFill(TryPhase phase, bool didTrySample);
    // The automatic help stays off only when the variable holds exactly "1".
    static bool helpSuppressed(const char* value);
    static bool busy(TryPhase phase)
    {
        return phase == TryPhase::transcribing || phase == TryPhase::polishing;
    }

    bool showsShortcutHelp() const { return showShortcutHelp_; }
    QString shortcutHelp() const;
    QString hint() const;

    QWidget* testArea() const { return testArea_; }
    QWidget* waitingArea() const { return waitingArea_; }
    LaunchCard* waitingCard() const { return waitingCard_; }
    StepTitle* waitingCardTitle() const { return waitingTitle_; }
    LongProgressBar* progressBar() const { return progress_; }
    OnboardingWrappedText* modelFailure() const { return modelFailure_; }
    ToyButton* retryButton() const { return retry_; }
    OnboardingWrappedText* failureBelowCard() const { return failureBelow_; }
    FnKeycap* keycap() const { return keycap_; }
    QWidget* microphoneRow() const { return micRow_; }
    ToyButton* microphoneButton() const { return micButton_; }
    TryItOutputRow* outputRow() const { return output_; }
    TryItPlainButton* helpButton() const { return helpButton_; }
    TryItPlainButton* clearButton() const { return clear_; }
    OnboardingWrappedText* recoveryLine() const { return recovery_; }
    ToyButton* backButton() const { return back_; }
    TryItPlainButton* skipButton() const { return skip_; }
    ToyButton* startButton() const { return start_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* makeTestArea(FrameTicker& ticker);
    QWidget* makeWaitingArea(FrameTicker& ticker);
    QWidget* makeFooter(FrameTicker& ticker);
    void refresh();
    void refreshRecovery();
    void refreshKeycap();
    void watchReadiness();
    void appear();
    void leave();
    void startHelpTimer();
    void setShortcutHelp(bool shown);
    void finish();

    OnboardingModel& model_;
    OnboardingPermissions& permissions_;
    OnboardingPageServices services_;
    std::function<void()> onComplete_;
    QString keyName_;
    bool showShortcutHelp_ = false;
    bool ready_;
    bool shown_ = false;
    Task<void> helpTask_;
    AnimatedValue<double> recordingFill_;

    QWidget* testArea_ = nullptr;
    QWidget* waitingArea_ = nullptr;
    LaunchCard* waitingCard_ = nullptr;
    StepTitle* waitingTitle_ = nullptr;
    LongProgressBar* progress_ = nullptr;
    OnboardingWrappedText* modelFailure_ = nullptr;
    ToyButton* retry_ = nullptr;
    OnboardingWrappedText* failureBelow_ = nullptr;
    FnKeycap* keycap_ = nullptr;
    QWidget* micRow_ = nullptr;
    ToyButton* micButton_ = nullptr;
    TryItOutputRow* output_ = nullptr;
    TryItPlainButton* helpButton_ = nullptr;
    TryItPlainButton* clear_ = nullptr;
    OnboardingWrappedText* recovery_ = nullptr;
    ToyButton* back_ = nullptr;
    TryItPlainButton* skip_ = nullptr;
    ToyButton* start_ = nullptr;
};

} // namespace tessary
