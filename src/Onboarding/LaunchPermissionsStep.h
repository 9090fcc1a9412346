#pragma once

#include "Components/KitContainer.h"
#include "Onboarding/OnboardingPermissions.h"

#include <QString>

class QHideEvent;
class QShowEvent;

namespace tessary {

class FrameTicker;
class LaunchFooter;
class LaunchPermissionCard;
class OnboardingModel;
class OnboardingWrappedText;

// The setup page of the permissions step: a card each for the microphone and input trust, and one button
// that climbs a ladder (ask for the microphone or open its settings, ask for trust or open its settings,
// then Next). Under the cards, the sentence on how the dictation key is seen, when the permissions carry one.
// It polls the permissions while shown and never moves on by itself.
class LaunchPermissionsStep final : public KitContainer {
    Q_OBJECT

public:
    enum class Rung {
        enableMicrophone,
        openMicrophoneSettings,
        enableAccessibility,
        openAccessibilitySettings,
        next
    };

    // Model, permissions and ticker must outlive the page.
    LaunchPermissionsStep(OnboardingModel& model, OnboardingPermissions& permissions, FrameTicker& ticker,
        QWidget* parent = nullptr);
    ~LaunchPermissionsStep() override;

    // First match: the microphone (asked or settings), then input trust (asked or settings), then Next.
    static Rung rung(bool micGranted, OnboardingPermissions::MicrophoneStatus micStatus,
        bool accessibilityGranted, bool axRequested);
    static Rung rung(const OnboardingPermissions& permissions);
    static QString title(Rung rung);

    LaunchPermissionCard* microphoneCard() const { return microphone_; }
    LaunchPermissionCard* accessibilityCard() const { return accessibility_; }
    LaunchFooter* footer() const { return footer_; }
    // The dictation key's sentence; null when there is none.
    OnboardingWrappedText* keyNote() const { return keyNote_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    void climb();

    OnboardingModel& model_;
    OnboardingPermissions& permissions_;
    LaunchPermissionCard* microphone_;
    LaunchPermissionCard* accessibility_;
    OnboardingWrappedText* keyNote_ = nullptr;
    LaunchFooter* footer_;
    // This page started the polling and has not stopped it: a page deleted later, once hidden, leaves
    // the polling of whatever came after it alone.
    bool polling_ = false;
};

} // namespace tessary
