#pragma once

#include <QWidget>

class QMouseEvent;

namespace tessary {

// An empty area that pages put behind their interactive regions: a press on it never starts a window
// drag, and the first click into the inactive setup window reaches the controls at once.
class OnboardingInteractionArea final : public QWidget {
    Q_OBJECT

public:
    explicit OnboardingInteractionArea(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace tessary
