#pragma once

#include "Components/KitContainer.h"

#include <functional>

namespace tessary {

class FrameTicker;
class LaunchFooter;
class LaunchHeader;
class OnboardingModel;

// The closing page of setup: the brand mark and "You’re ready." between two equal spaces, and one button
// that runs the completion it is handed. Its footer belongs to the done step, so on any other step neither
// button acts.
class LaunchFinishStep final : public KitContainer {
    Q_OBJECT

public:
    static constexpr double markSize = 64;
    static constexpr int markBelow = 24;
    static constexpr const char* title = "You\u2019re ready.";
    static constexpr const char* subtitle
        = "Hold your dictation key wherever you write. Your pill is ready at the bottom of the screen.";
    static constexpr const char* buttonTitle = "Start using Tessary";

    // Model and ticker must outlive the page.
    LaunchFinishStep(OnboardingModel& model, std::function<void()> onComplete, FrameTicker& ticker,
        QWidget* parent = nullptr);

    QWidget* mark() const { return mark_; }
    LaunchHeader* header() const { return header_; }
    LaunchFooter* footer() const { return footer_; }

private:
    QWidget* mark_;
    LaunchHeader* header_;
    LaunchFooter* footer_;
};

} // namespace tessary
