#pragma once

#include "Pages/TierControlPlan.h"

#include <QWidget>

#include <functional>

namespace tessary {

class DownloadBar;
class FrameTicker;

// The trailing control of a language-model tier, built from its plan: the failure row with Retry and
// Report issue, Resume and Cancel while paused, the bar with Pause and Cancel while downloading, the bar
// with Cancel while checking or unpacking, a bar with the idle caption, or the resting control.
class TierControl : public QWidget {
    Q_OBJECT

public:
    static constexpr double barWidth = 150;

    struct Actions {
        std::function<void()> download; // Download, Resume, Retry
        std::function<void()> update; // Download update
        std::function<void()> pause;
        std::function<void()> discard;
        std::function<void()> report;
        std::function<void()> makeActive;
    };

    TierControl(FrameTicker& ticker, const TierControlPlan& plan, const std::string& tierID, Actions actions,
        QWidget* parent = nullptr);

    const TierControlPlan& plan() const { return plan_; }
    // Takes a plan that differs from the shown one in progress and caption at most, moving the bar in place;
    // false, changing nothing, for any other plan, which needs a new control.
    bool follow(const TierControlPlan& plan);

private:
    void buildFailure(FrameTicker& ticker);
    void buildPaused(const std::string& tierID);
    void buildProgress(FrameTicker& ticker, bool pausable);
    void buildResting(FrameTicker& ticker);
    void buildRestingMissing(FrameTicker& ticker);
    QWidget* capsule(const QString& title, const std::function<void()>& action);

    TierControlPlan plan_;
    Actions actions_;
    DownloadBar* bar_ = nullptr;
};

} // namespace tessary
