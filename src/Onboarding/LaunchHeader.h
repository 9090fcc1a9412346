#pragma once

#include <QString>
#include <QWidget>

namespace tessary {

class OnboardingModel;
class OnboardingWrappedText;

// The title and subtitle block at the top of a setup page. The title line carries the identifier of the
// flow's current step and follows it.
class LaunchHeader final : public QWidget {
    Q_OBJECT

public:
    static constexpr int lineGap = 10;
    static constexpr int below = 24;

    // The model must outlive the header.
    LaunchHeader(
        OnboardingModel& model, const QString& title, const QString& subtitle, QWidget* parent = nullptr);

    OnboardingWrappedText* title() const { return title_; }
    OnboardingWrappedText* subtitle() const { return subtitle_; }

private:
    void followStep();

    OnboardingModel& model_;
    OnboardingWrappedText* title_;
    OnboardingWrappedText* subtitle_;
};

} // namespace tessary
