#pragma once

#include "App/ToyButtonKind.h"
#include "Onboarding/OnboardingStep.h"

#include <QString>
#include <QWidget>

#include <functional>

class QShortcut;

namespace tessary {

class FrameTicker;
class OnboardingModel;
class ToyButton;

// The bottom bar of a setup page: Back (absent on the flow's first page) and the primary button, which
// Return also triggers while it is enabled. Each button acts only while the flow is still on the footer's
// own step, so a page that is being replaced never moves the flow a second time.
class LaunchFooter final : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 48;
    static constexpr const char* backID = "onboarding.back";
    static constexpr const char* nextID = "onboarding.next";

    // Model and ticker must outlive the footer.
    LaunchFooter(OnboardingModel& model, OnboardingStep step, const QString& title, bool enabled,
        ToyButtonKind kind, std::function<void()> action, FrameTicker& ticker, QWidget* parent = nullptr);

    OnboardingStep step() const { return step_; }
    // None on the flow's first page.
    ToyButton* back() const { return back_; }
    ToyButton* primary() const { return primary_; }
    void setTitle(const QString& title);
    void setPrimaryEnabled(bool enabled);

private:
    bool onOwnStep() const;
    void goBack();
    void runPrimary();

    OnboardingModel& model_;
    OnboardingStep step_;
    std::function<void()> action_;
    ToyButton* back_ = nullptr;
    ToyButton* primary_;
    QShortcut* returnKey_;
};

} // namespace tessary
