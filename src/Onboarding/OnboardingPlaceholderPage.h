#pragma once

#include <QWidget>

#include <functional>

namespace tessary {

class OnboardingModel;

// A plain page for a step whose own page is not there yet: the step's name, Back and Continue, and on the
// try-it step a button that completes setup.
class OnboardingPlaceholderPage final : public QWidget {
    Q_OBJECT

public:
    OnboardingPlaceholderPage(
        OnboardingModel& model, std::function<void()> onComplete, QWidget* parent = nullptr);
};

} // namespace tessary
