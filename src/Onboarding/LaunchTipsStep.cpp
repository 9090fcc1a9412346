#include "Onboarding/LaunchTipsStep.h"

#include "App/AppState.h"
#include "Onboarding/LaunchFooter.h"
#include "Onboarding/LaunchTipCard.h"
#include "Onboarding/LaunchTipDemo.h"
#include "Onboarding/LaunchTipMiniRows.h"
#include "Onboarding/OnboardingModel.h"
#include "Onboarding/OnboardingPageSwap.h"
#include "Onboarding/StickerLabel.h"
#include "Platform/Appearance/Appearance.h"

#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace tessary {

LaunchTipsStep::LaunchTipsStep(
    OnboardingModel& model, LaunchTipsServices services, FrameTicker& ticker, QWidget* parent)
    : KitContainer(parent)
    , model_(model)
    , services_(std::move(services))
    , ticker_(ticker)
    , timer_(new QTimer(this))
    , swap_(new OnboardingPageSwap(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(swap_);
    // Qt's timers fire during menus and drags too.
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setInterval(std::chrono::duration_cast<std::chrono::milliseconds>(tickInterval));
    connect(timer_, &QTimer::timeout, this, &LaunchTipsStep::tick);
    for (auto signal : { &OnboardingModel::speechModelReadyChanged, &OnboardingModel::selectedTiersChanged,
             &OnboardingModel::tierProgressChanged, &OnboardingModel::modelsWarmedChanged,
             &OnboardingModel::warmedModelsChanged, &OnboardingModel::warmingUpModelsChanged }) {
        connect(&model_, signal, this, &LaunchTipsStep::followReadiness);
    }
    showTip();
}

LaunchTipsStep::~LaunchTipsStep() = default;

QString LaunchTipsStep::title(OnboardingTip tip, const LaunchTipKeyNames& keys)
{
    switch (tip) {
    case OnboardingTip::transcribe:
        return QStringLiteral("Drop a recording into Transcribe.");
    case OnboardingTip::handsFree:
        return QStringLiteral("Go hands free with ") + keys.dictation + QStringLiteral(" + ") + keys.lock
            + QLatin1Char('.');
    case OnboardingTip::polish:
        return QStringLiteral("Select text, then press ") + keys.selection + QLatin1Char('.');
    case OnboardingTip::history:
        break;
    }
    return QStringLiteral("Find your past dictations in History.");
}

LaunchTipKeyNames LaunchTipsStep::keyNames() const
{
    const AppState& state = services_.state;
    return LaunchTipKeyNames::fromStored(state.pushToTalkKey(), state.lockKey(), state.selectionPolishKey());
}

void LaunchTipsStep::tick()
{
    const OnboardingTip before = playback_.tip;
    playback_.tick(model_.clock().now(), services_.applicationActive());
    if (playback_.tip != before) {
        showTip();
    } else {
        followClock();
    }
    followReadiness();
}

void LaunchTipsStep::runPrimary()
{
    if (model_.modelsReadyForTryIt()) {
        model_.advance(false);
        return;
    }
    playback_.next(model_.clock().now());
    showTip();
}

void LaunchTipsStep::showEvent(QShowEvent* event)
{
    KitContainer::showEvent(event);
    if (event->spontaneous()) {
        return;
    }
    const OnboardingTip before = playback_.tip;
    playback_.tip = OnboardingTip::transcribe;
    playback_.elapsed = 0;
    playback_.visible = true;
    playback_.previousTick = model_.clock().now();
    if (playback_.tip != before) {
        showTip();
    } else {
        followClock();
    }
    timer_->start();
}

void LaunchTipsStep::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous()) {
        timer_->stop();
        playback_.visible = false;
        playback_.previousTick.reset();
    }
    KitContainer::hideEvent(event);
}

double LaunchTipsStep::demoPhase() const
{
    return services_.appearance.reduceMotion() ? stillPhase : playback_.elapsed;
}

void LaunchTipsStep::showTip()
{
    swap_->show(OnboardingTips::rawValue(playback_.tip), makeContent());
    followClock();
}

QWidget* LaunchTipsStep::makeContent()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* sticker = new StickerLabel(QStringLiteral("Tips"), content);
    sticker->setObjectName(QString::fromStdString(OnboardingSteps::accessibilityIdentifier(model_.step())));
    column->addWidget(sticker, 0, Qt::AlignLeft);
    column->addSpacing(18);

    const LaunchTipKeyNames keys = keyNames();
    const bool reduceMotion = services_.appearance.reduceMotion();
    auto* demo = new LaunchTipDemo({ ticker_, services_.state, services_.extractor },
        OnboardingTips::rawValue(playback_.tip), demoPhase(), keys, reduceMotion);
    const auto* place = std::find(
        OnboardingTipPlayback::playOrder.begin(), OnboardingTipPlayback::playOrder.end(), playback_.tip);
    card_ = new LaunchTipCard(title(playback_.tip, keys), demo,
        static_cast<int>(place - OnboardingTipPlayback::playOrder.begin()), content);
    column->addWidget(card_);
    column->addSpacing(24);

    rows_ = new LaunchTipMiniRows(model_, content);
    column->addWidget(rows_);
    column->addStretch(1);
    column->addSpacing(12);

    footerSlot_ = new QVBoxLayout;
    footerSlot_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(footerSlot_);
    footer_ = nullptr;
    placeFooter();
    return content;
}

void LaunchTipsStep::placeFooter()
{
    footerReady_ = model_.modelsReadyForTryIt();
    auto* footer = new LaunchFooter(
        model_, OnboardingStep::tips, footerReady_ ? QStringLiteral("Next") : QStringLiteral("Next tip"),
        true, footerReady_ ? ToyButtonKind::primary : ToyButtonKind::yellow, [this] { runPrimary(); },
        ticker_, footerSlot_->parentWidget());
    if (footer_) {
        // Hidden at once, so its Return key is gone before the new footer's comes.
        footer_->hide();
        footerSlot_->removeWidget(footer_);
        footer_->deleteLater();
    }
    footer_ = footer;
    footerSlot_->addWidget(footer_);
}

void LaunchTipsStep::followReadiness()
{
    if (footer_ && model_.modelsReadyForTryIt() != footerReady_) {
        placeFooter();
    }
}

void LaunchTipsStep::followClock()
{
    card_->setRingRemaining(1 - playback_.elapsed / OnboardingTipPlayback::tipSeconds);
    card_->demo()->setPhase(demoPhase());
}

} // namespace tessary
