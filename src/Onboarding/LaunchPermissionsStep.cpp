#include "Onboarding/LaunchPermissionsStep.h"

#include "Onboarding/LaunchCard.h"
#include "Onboarding/LaunchFooter.h"
#include "Onboarding/LaunchPermissionCard.h"
#include "Onboarding/OnboardingModel.h"
#include "Onboarding/OnboardingWrappedText.h"
#include "Onboarding/StepHeader.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QVBoxLayout>

#include <optional>

namespace tessary {

LaunchPermissionsStep::LaunchPermissionsStep(
    OnboardingModel& model, OnboardingPermissions& permissions, FrameTicker& ticker, QWidget* parent)
    : KitContainer(parent)
    , model_(model)
    , permissions_(permissions)
    , microphone_(new LaunchPermissionCard("mic", QStringLiteral("Microphone"),
          QStringLiteral("To hear you while you dictate."), permissions.micGranted(), this))
    , accessibility_(new LaunchPermissionCard("keyboard", QStringLiteral("Accessibility"),
          QStringLiteral("To paste text where you\u2019re working."), permissions.accessibilityGranted(),
          this))
    , footer_(new LaunchFooter(
          model, OnboardingStep::permissions, title(rung(permissions)), true, ToyButtonKind::yellow,
          [this] { climb(); }, ticker, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new StepHeader(QStringLiteral("Permissions"), QStringLiteral("Flip a few switches."),
        QStringLiteral("Microphone and Accessibility let Tessary hear and type for you."), this));
    layout->addSpacing(24);
    auto* cards = new QVBoxLayout;
    // The cards' own shadow room stands for part of the gap between them.
    cards->setSpacing(12 - static_cast<int>(LaunchCard::raisedOffset));
    cards->addWidget(microphone_);
    cards->addWidget(accessibility_);
    layout->addLayout(cards);
    if (const auto& note = permissions.keyObservationNote()) {
        keyNote_ = new OnboardingWrappedText(QString::fromStdString(*note),
            { Typography::font(Typography::Family::inter, 12), Theme::ink() }, this);
        layout->addSpacing(16);
        layout->addWidget(keyNote_);
    }
    layout->addStretch(1);
    layout->addWidget(footer_);
    for (auto signal : { &OnboardingPermissions::micGrantedChanged, &OnboardingPermissions::micStatusChanged,
             &OnboardingPermissions::accessibilityGrantedChanged,
             &OnboardingPermissions::axRequestedChanged }) {
        connect(&permissions_, signal, this, &LaunchPermissionsStep::refresh);
    }
}

LaunchPermissionsStep::~LaunchPermissionsStep()
{
    if (polling_) {
        permissions_.stopPolling();
    }
}

LaunchPermissionsStep::Rung LaunchPermissionsStep::rung(bool micGranted,
    OnboardingPermissions::MicrophoneStatus micStatus, bool accessibilityGranted, bool axRequested)
{
    if (!micGranted) {
        return micStatus == OnboardingPermissions::MicrophoneStatus::notDetermined
            ? Rung::enableMicrophone
            : Rung::openMicrophoneSettings;
    }
    if (!accessibilityGranted) {
        return axRequested ? Rung::openAccessibilitySettings : Rung::enableAccessibility;
    }
    return Rung::next;
}

LaunchPermissionsStep::Rung LaunchPermissionsStep::rung(const OnboardingPermissions& permissions)
{
    return rung(permissions.micGranted(), permissions.micStatus(), permissions.accessibilityGranted(),
        permissions.axRequested());
}

QString LaunchPermissionsStep::title(Rung rung)
{
    switch (rung) {
    case Rung::enableMicrophone:
        return QStringLiteral("Enable microphone");
    case Rung::openMicrophoneSettings:
        return QStringLiteral("Open microphone settings");
    case Rung::enableAccessibility:
        return QStringLiteral("Enable Accessibility");
    case Rung::openAccessibilitySettings:
        return QStringLiteral("Open Accessibility settings");
    case Rung::next:
        break;
    }
    return QStringLiteral("Next");
}

void LaunchPermissionsStep::climb()
{
    switch (rung(permissions_)) {
    case Rung::enableMicrophone:
        permissions_.requestMicrophone();
        return;
    case Rung::openMicrophoneSettings:
        permissions_.openSettings(OnboardingPermissions::Kind::microphone);
        return;
    case Rung::enableAccessibility:
        permissions_.requestAccessibility();
        return;
    case Rung::openAccessibilitySettings:
        permissions_.openSettings(OnboardingPermissions::Kind::accessibility);
        return;
    case Rung::next:
        model_.advance(false);
        return;
    }
}

void LaunchPermissionsStep::refresh()
{
    microphone_->setGranted(permissions_.micGranted());
    accessibility_->setGranted(permissions_.accessibilityGranted());
    footer_->setTitle(title(rung(permissions_)));
}

void LaunchPermissionsStep::showEvent(QShowEvent* event)
{
    KitContainer::showEvent(event);
    polling_ = true;
    permissions_.startPolling();
}

void LaunchPermissionsStep::hideEvent(QHideEvent* event)
{
    if (polling_) {
        polling_ = false;
        permissions_.stopPolling();
    }
    KitContainer::hideEvent(event);
}

} // namespace tessary
