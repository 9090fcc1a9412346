#pragma once

#include "Components/KitContainer.h"
#include "Onboarding/LaunchTipFrames.h"
#include "Onboarding/LaunchTipsServices.h"
#include "Onboarding/OnboardingTipPlayback.h"

#include <QString>

#include <chrono>

class QHideEvent;
class QShowEvent;
class QTimer;
class QVBoxLayout;

namespace tessary {

class FrameTicker;
class LaunchFooter;
class LaunchTipCard;
class LaunchTipMiniRows;
class OnboardingModel;
class OnboardingPageSwap;

// The setup flow's tips page: a card playing four animated tips, each titled with the user's own keys, the
// two download rows under it, and "Next tip" until both models are ready, then "Next". A 1/30 s timer feeds
// the tip clock while the page is up; every tip change builds the page's content afresh.
class LaunchTipsStep final : public KitContainer {
    Q_OBJECT

public:
    static constexpr std::chrono::nanoseconds tickInterval { 1'000'000'000 / 30 };
    // The phase every demo shows when the desktop asks for less motion: one still near its end.
    static constexpr double stillPhase = 6.8;

    // Model, services and ticker must outlive the page.
    LaunchTipsStep(
        OnboardingModel& model, LaunchTipsServices services, FrameTicker& ticker, QWidget* parent = nullptr);
    ~LaunchTipsStep() override;

    static QString title(OnboardingTip tip, const LaunchTipKeyNames& keys);
    // The key names of the settings as they are now.
    LaunchTipKeyNames keyNames() const;

    const OnboardingTipPlayback& playback() const { return playback_; }
    // What the timer runs: one tick of the clock at the clock's now.
    void tick();
    // The footer's action: moves the flow on once both models are ready, else shows the next tip.
    void runPrimary();

    QTimer* timer() const { return timer_; }
    LaunchTipCard* card() const { return card_; }
    LaunchTipMiniRows* rows() const { return rows_; }
    LaunchFooter* footer() const { return footer_; }
    OnboardingPageSwap* pageSwap() const { return swap_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showTip();
    QWidget* makeContent();
    void placeFooter();
    void followReadiness();
    void followClock();
    double demoPhase() const;

    OnboardingModel& model_;
    LaunchTipsServices services_;
    FrameTicker& ticker_;
    OnboardingTipPlayback playback_;
    QTimer* timer_;
    OnboardingPageSwap* swap_;
    LaunchTipCard* card_ = nullptr;
    LaunchTipMiniRows* rows_ = nullptr;
    QVBoxLayout* footerSlot_ = nullptr;
    LaunchFooter* footer_ = nullptr;
    bool footerReady_ = false;
};

} // namespace tessary
