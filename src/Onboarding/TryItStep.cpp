#include "Onboarding/TryItStep.h"

#include "App/AppState.h"
#include "Components/KitDecoration.h"
#include "Components/KitPaint.h"
#include "Components/ToyButton.h"
#include "Dictation/DisplayKeyName.h"
#include "Foundation/MainExecutor.h"
#include "Onboarding/FnKeycap.h"
#include "Onboarding/LaunchCard.h"
#include "Onboarding/LaunchFooter.h"
#include "Onboarding/LongProgressBar.h"
#include "Onboarding/OnboardingPermissions.h"
#include "Onboarding/OnboardingText.h"
#include "Onboarding/OnboardingWrappedText.h"
#include "Onboarding/StepTitle.h"
#include "Onboarding/StickerLabel.h"
#include "Onboarding/TryItOutputRow.h"
#include "Onboarding/TryItPlainButton.h"
#include "Onboarding/TryItSayBox.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"
#include "Theme/Typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace tessary {

namespace {

constexpr int stickerBelow = 18;
constexpr int testAbove = 34;
constexpr int testBelow = 28;
constexpr int testSpacing = 16;
constexpr int instructionSpacing = 9;
constexpr int micRowPadding = 12;
constexpr int flexibleMinimum = 12;
constexpr int recoveryHeight = 48;
constexpr int recoverySpacing = 6;
constexpr int waitingInset = 20;
constexpr int failureAbove = 8;
constexpr const char* otherDictationApp = "a different dictation app";

QLabel* instructionText(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(Typography::font(Typography::Family::bricolage, 22, Typography::heavy, 0.75));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Theme::ink());
    label->setPalette(palette);
    return label;
}

OnboardingWrappedText* pageText(double size, int weight, double tracking, QColor color, int maxLines,
    QWidget* parent, const QString& text = {})
{
    return new OnboardingWrappedText(text,
        { Typography::font(Typography::Family::inter, size, weight, tracking), std::move(color), false, 0,
            maxLines },
        parent);
}

void retitle(ToyButton& button, const QString& title)
{
    if (button.text() != title) {
        button.setText(title);
        button.updateGeometry();
        KitDecoration::refresh(button);
    }
}

} // namespace

TryItStep::TryItStep(OnboardingModel& model, OnboardingPermissions& permissions,
    OnboardingPageServices services, std::function<void()> onComplete, FrameTicker& ticker, QWidget* parent)
    : KitContainer(parent)
    , model_(model)
    , permissions_(permissions)
    , services_(std::move(services))
    , onComplete_(std::move(onComplete))
    , keyName_(spokenKeyName(services_.state.pushToTalkKey()))
    , ready_(model.modelsReadyForTryIt())
    , recordingFill_(ticker, model.tryPhase() == TryPhase::recording ? 1.0 : 0.0)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* sticker = new StickerLabel(QStringLiteral("Try it"), this);
    sticker->setObjectName(QString::fromStdString(OnboardingSteps::accessibilityIdentifier(model_.step())));
    layout->addWidget(sticker, 0, Qt::AlignLeft);
    layout->addSpacing(stickerBelow);
    layout->addWidget(makeTestArea(ticker), 1);
    layout->addWidget(makeWaitingArea(ticker), 1);
    layout->addWidget(makeFooter(ticker));

    for (auto signal : { &OnboardingModel::tryPhaseChanged, &OnboardingModel::tryFailureChanged,
             &OnboardingModel::didTrySampleChanged, &OnboardingModel::demoDraftChanged,
             &OnboardingModel::speechModelReadyChanged, &OnboardingModel::speechFractionChanged,
             &OnboardingModel::speechFailureChanged, &OnboardingModel::speechStartedChanged,
             &OnboardingModel::selectedTiersChanged, &OnboardingModel::tierProgressChanged,
             &OnboardingModel::tiersDownloadingChanged, &OnboardingModel::modelsWarmedChanged,
             &OnboardingModel::warmedModelsChanged, &OnboardingModel::warmingUpModelsChanged,
             &OnboardingModel::modelWarmStartedAtChanged }) {
        connect(&model_, signal, this, &TryItStep::refresh);
    }
    for (auto signal :
        { &OnboardingPermissions::micGrantedChanged, &OnboardingPermissions::micStatusChanged }) {
        connect(&permissions_, signal, this, &TryItStep::refresh);
    }
    connect(&ticker, &FrameTicker::frame, this, &TryItStep::refreshKeycap);
    refresh();
}

TryItStep::~TryItStep()
{
    if (shown_) {
        leave();
    }
}

QString TryItStep::spokenKeyName(const std::string& stored)
{
    return QString::fromStdString(displayKeyName(stored));
}

std::optional<double> TryItStep::keycapWidth(const QString& label, double size)
{
    if (label.size() < 6) {
        return std::nullopt;
    }
    return 120 * size / 46;
}

QColor TryItStep::keycapFill(TryPhase phase, bool didTrySample)
{
    if (phase == TryPhase::recording) {
        return Theme::ok();
    }
    return didTrySample || busy(phase) ? Theme::alt() : Theme::yellow();
}

bool TryItStep::helpSuppressed(const char* value)
{
    return value != nullptr && std::strcmp(value, "1") == 0;
}

QString TryItStep::shortcutHelp() const
{
    return QStringLiteral("Another app, such as ") + QString::fromUtf8(otherDictationApp)
        + QStringLiteral(", may be using ") + keyName_
        + QStringLiteral(". Quit it and retry. Also check microphone and Accessibility permissions.");
}

QString TryItStep::hint() const
{
    return QStringLiteral("Edit your text, or hold ") + keyName_ + QStringLiteral(" to dictate again.");
}

QWidget* TryItStep::makeTestArea(FrameTicker& ticker)
{
    testArea_ = new QWidget(this);
    auto* column = new QVBoxLayout(testArea_);
    column->setContentsMargins(0, testAbove, 0, testBelow);
    column->setSpacing(testSpacing);

    auto* instruction = new QWidget(testArea_);
    instruction->setObjectName(QStringLiteral("onboarding.tryIt.instruction"));
    instruction->setAccessibleName(
        QStringLiteral("Hold down ") + keyName_ + QStringLiteral(" and say the following."));
    auto* row = new QHBoxLayout(instruction);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(instructionSpacing);
    row->addWidget(instructionText(QStringLiteral("Hold down"), instruction), 0, Qt::AlignVCenter);
    keycap_ = new FnKeycap({ keycapSize, keycapFill(model_.tryPhase(), model_.didTrySample()), 0, keyName_,
                               keycapWidth(keyName_, keycapSize), std::nullopt },
        instruction);
    row->addWidget(keycap_, 0, Qt::AlignVCenter);
    row->addWidget(
        instructionText(QStringLiteral("and say the following."), instruction), 0, Qt::AlignVCenter);
    row->addStretch(1);
    column->addWidget(instruction);

    column->addWidget(new TryItSayBox(testArea_));

    micRow_ = new QWidget(testArea_);
    auto* mic = new QHBoxLayout(micRow_);
    mic->setContentsMargins(0, micRowPadding, 0, micRowPadding);
    mic->setSpacing(static_cast<int>(Theme::s12));
    mic->addWidget(pageText(13, 600, 0.35, OnboardingText::secondary(), 0, micRow_,
                       QStringLiteral("Grant the microphone first so Tessary can hear you.")),
        1, Qt::AlignVCenter);
    micButton_ = new ToyButton(ticker, QStringLiteral("Grant"), ToyButtonKind::yellow, micRow_);
    connect(micButton_, &ToyButton::clicked, this, [this] {
        if (permissions_.micStatus() == OnboardingPermissions::MicrophoneStatus::notDetermined) {
            permissions_.requestMicrophone();
        } else {
            permissions_.openSettings(OnboardingPermissions::Kind::microphone);
        }
    });
    mic->addWidget(micButton_, 0, Qt::AlignVCenter);
    column->addWidget(micRow_);

    column->addSpacing(flexibleMinimum);
    column->addStretch(1);

    output_ = new TryItOutputRow(testArea_);
    connect(output_, &TryItOutputRow::textEdited, this,
        [this](const QString& text) { model_.setDemoDraft(text.toStdString()); });
    column->addWidget(output_);

    auto* recovery = new QWidget(testArea_);
    recovery->setFixedHeight(recoveryHeight);
    auto* lines = new QVBoxLayout(recovery);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(recoverySpacing);
    auto* buttons = new QHBoxLayout;
    const QFont buttonFont = Typography::font(Typography::Family::inter, 12, 600);
    helpButton_
        = new TryItPlainButton(QStringLiteral("Shortcut not working?"), buttonFont, Theme::ink(), recovery);
    connect(helpButton_, &TryItPlainButton::clicked, this, [this] { setShortcutHelp(!showShortcutHelp_); });
    buttons->addWidget(helpButton_);
    buttons->addStretch(1);
    clear_ = new TryItPlainButton(QStringLiteral("Clear text"), buttonFont, Theme::ink(), recovery);
    connect(clear_, &TryItPlainButton::clicked, this, [this] { model_.setDemoDraft({}); });
    buttons->addWidget(clear_);
    lines->addLayout(buttons);
    recovery_ = pageText(11.5, Typography::regular, 0, OnboardingText::secondary(), 2, recovery);
    lines->addWidget(recovery_);
    lines->addStretch(1);
    column->addWidget(recovery);
    return testArea_;
}

QWidget* TryItStep::makeWaitingArea(FrameTicker& ticker)
{
    waitingArea_ = new QWidget(this);
    auto* column = new QVBoxLayout(waitingArea_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* inside = new QWidget;
    auto* items = new QVBoxLayout(inside);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(static_cast<int>(Theme::s12));
    waitingTitle_ = new StepTitle(QString::fromUtf8(waitingTitle), 18, false, inside);
    items->addWidget(waitingTitle_);
    items->addWidget(
        pageText(13, 500, 0.35, OnboardingText::secondary(), 0, inside, QString::fromUtf8(waitingSubtitle)));
    progress_ = new LongProgressBar(ticker, services_.appearance, Theme::accent(), inside);
    items->addWidget(progress_);
    modelFailure_ = pageText(12.5, 600, 0.35, Theme::bad(), 0, inside);
    modelFailure_->setObjectName(QStringLiteral("onboarding.tryIt.modelFailure"));
    items->addWidget(modelFailure_);
    retry_ = new ToyButton(ticker, QStringLiteral("Retry downloads"), ToyButtonKind::lite, inside);
    retry_->setObjectName(QStringLiteral("onboarding.tryIt.retryModels"));
    connect(retry_, &ToyButton::clicked, this, [this] { model_.retryModelsForTryIt(); });
    items->addWidget(retry_, 0, Qt::AlignLeft);
    waitingCard_ = new LaunchCard(waitingInset, true, inside, waitingArea_);
    waitingCard_->setObjectName(QStringLiteral("onboarding.tryIt.modelsWaiting"));
    column->addWidget(waitingCard_);

    failureBelow_ = pageText(12, 600, 0.35, Theme::bad(), 0, waitingArea_);
    column->addSpacing(failureAbove);
    column->addWidget(failureBelow_);
    column->addStretch(1);
    return waitingArea_;
}

QWidget* TryItStep::makeFooter(FrameTicker& ticker)
{
    auto* footer = new QWidget(this);
    footer->setFixedHeight(LaunchFooter::barHeight);
    auto* row = new QHBoxLayout(footer);
    const int shadowRoom = static_cast<int>(std::ceil(Theme::Metrics::btnShadowHover + 1));
    row->setContentsMargins(0, 0, shadowRoom, shadowRoom);
    back_ = new ToyButton(ticker, QStringLiteral("Back"), ToyButtonKind::lite, footer);
    back_->setObjectName(QLatin1String(LaunchFooter::backID));
    connect(back_, &ToyButton::clicked, this, [this] {
        if (model_.step() == OnboardingStep::tryIt) {
            model_.goBack();
        }
    });
    row->addWidget(back_, 0, Qt::AlignBottom);
    row->addStretch(1);
    skip_ = new TryItPlainButton(QStringLiteral("Skip"), Typography::font(Typography::Family::inter, 12, 500),
        OnboardingText::secondary(), footer);
    skip_->setObjectName(QStringLiteral("onboarding.tryIt.skip"));
    connect(skip_, &TryItPlainButton::clicked, this, &TryItStep::finish);
    row->addWidget(skip_, 0, Qt::AlignBottom);
    start_ = new ToyButton(ticker, QStringLiteral("Start using Tessary"), ToyButtonKind::yellow, footer);
    start_->setObjectName(QLatin1String(LaunchFooter::nextID));
    connect(start_, &ToyButton::clicked, this, &TryItStep::finish);
    row->addWidget(start_, 0, Qt::AlignBottom);
    return footer;
}

void TryItStep::refresh()
{
    const TryPhase phase = model_.tryPhase();
    const bool recording = phase == TryPhase::recording;
    const bool ready = model_.modelsReadyForTryIt();
    testArea_->setVisible(ready);
    waitingArea_->setVisible(!ready);

    const auto failure = model_.modelFailureMessage();
    waitingTitle_->setText(QString::fromUtf8(failure ? failedTitle : waitingTitle));
    progress_->setFraction(model_.tryItModelProgress());
    modelFailure_->setText(failure ? QString::fromStdString(*failure) : QString());
    modelFailure_->setVisible(failure.has_value());
    retry_->setVisible(model_.canRetryModelsForTryIt());
    const auto& tryFailure = model_.tryFailure();
    failureBelow_->setText(tryFailure ? QString::fromStdString(*tryFailure) : QString());
    failureBelow_->setVisible(tryFailure.has_value());

    micRow_->setVisible(!permissions_.micGranted());
    retitle(*micButton_,
        permissions_.micStatus() == OnboardingPermissions::MicrophoneStatus::notDetermined
            ? QStringLiteral("Grant")
            : QStringLiteral("Open Settings"));

    const QString draft = QString::fromStdString(model_.demoDraft());
    output_->setText(draft);
    output_->setEditable(!recording && !busy(phase));
    output_->setListening(recording && draft.isEmpty());
    clear_->setVisible(!draft.isEmpty() && !recording && !busy(phase));
    refreshRecovery();

    if (const double target = recording ? 1.0 : 0.0; recordingFill_.target() != target) {
        recordingFill_.animateTo(target, Theme::pop());
    }
    refreshKeycap();

    skip_->setVisible(!model_.didTrySample());
    start_->setVisible(model_.didTrySample());
    const bool finishEnabled = !recording && !busy(phase) && ready;
    skip_->setEnabled(finishEnabled);
    start_->setEnabled(finishEnabled);
    watchReadiness();
}

void TryItStep::refreshRecovery()
{
    const auto& failure = model_.tryFailure();
    if (showShortcutHelp_) {
        recovery_->setText(shortcutHelp());
        recovery_->setColor(OnboardingText::secondary());
        recovery_->setToolTip({});
    } else if (failure) {
        recovery_->setText(QString::fromStdString(*failure));
        recovery_->setColor(Theme::bad());
        recovery_->setToolTip(QString::fromStdString(*failure));
    } else {
        recovery_->setText(hint());
        recovery_->setColor(OnboardingText::secondary());
        recovery_->setToolTip({});
    }
}

void TryItStep::refreshKeycap()
{
    // The face moves towards green while recording; the other colours change at once.
    const TryPhase resting = model_.tryPhase() == TryPhase::recording ? TryPhase::idle : model_.tryPhase();
    keycap_->setFill(
        KitPaint::mix(keycapFill(resting, model_.didTrySample()), Theme::ok(), recordingFill_.value()));
}

void TryItStep::watchReadiness()
{
    const bool ready = model_.modelsReadyForTryIt();
    if (ready == ready_) {
        return;
    }
    ready_ = ready;
    if (ready && services_.liveTestDidAppear) {
        services_.liveTestDidAppear();
    }
}

void TryItStep::showEvent(QShowEvent* event)
{
    KitContainer::showEvent(event);
    if (!shown_) {
        appear();
    }
}

void TryItStep::hideEvent(QHideEvent* event)
{
    if (shown_) {
        leave();
    }
    KitContainer::hideEvent(event);
}

void TryItStep::appear()
{
    shown_ = true;
    permissions_.startPolling();
    if (services_.liveTestDidAppear) {
        services_.liveTestDidAppear();
    }
    model_.engine().previewPill(true);
    startHelpTimer();
}

void TryItStep::leave()
{
    shown_ = false;
    helpTask_.cancel();
    helpTask_ = {};
    permissions_.stopPolling();
    if (model_.tryPhase() == TryPhase::recording) {
        model_.endTryRecording();
    }
}

void TryItStep::startHelpTimer()
{
    if (helpSuppressed(std::getenv(helpVariable))) {
        return;
    }
    QPointer<TryItStep> self(this);
    helpTask_ = spawn(mainExecutor(), [self, clock = &model_.clock()]() -> Async<void> {
        co_await clock->sleepFor(helpDelay);
        const bool cancelled = co_await isCancelled();
        if (cancelled || !self || !self->shown_) {
            co_return;
        }
        if (!self->model_.didTrySample() && self->model_.tryPhase() == TryPhase::idle) {
            self->setShortcutHelp(true);
        }
    });
}

void TryItStep::setShortcutHelp(bool shown)
{
    showShortcutHelp_ = shown;
    refreshRecovery();
}

void TryItStep::finish()
{
    if (model_.step() == OnboardingStep::tryIt && onComplete_) {
        onComplete_();
    }
}

} // namespace tessary
