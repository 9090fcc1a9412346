#pragma once

#include "Foundation/Task.h"

#include <QWidget>

#include <chrono>

class QHideEvent;
class QShowEvent;

namespace tessary {

class LaunchTipMiniRow;
class OnboardingModel;

// The speech and polishing rows under the tips card, over the flow model's published values; while shown
// they are read again every 0.2 s on the model's clock, so a warming model's bar creeps on between changes.
class LaunchTipMiniRows final : public QWidget {
    Q_OBJECT

public:
    static constexpr auto repaintInterval = std::chrono::milliseconds(200);

    // The model must outlive the rows.
    explicit LaunchTipMiniRows(OnboardingModel& model, QWidget* parent = nullptr);
    ~LaunchTipMiniRows() override;

    LaunchTipMiniRow* speech() const { return speech_; }
    LaunchTipMiniRow* polish() const { return polish_; }
    bool isTicking() const { return ticking_.isValid(); }
    // Re-reads the model at the clock's now.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void stopTicking();

    OnboardingModel& model_;
    LaunchTipMiniRow* speech_;
    LaunchTipMiniRow* polish_;
    Task<void> ticking_;
};

} // namespace tessary
