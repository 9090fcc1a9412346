#include "Pill/PillView.h"

#include "Audio/AudioLevelProvider.h"
#include "Pill/CopyOfferCountdown.h"
#include "Pill/CopyOfferTranscript.h"
#include "Pill/LiveEqualizer.h"
#include "Pill/LockActionButton.h"
#include "Pill/MiniTessaryIcon.h"
#include "Pill/PadlockIcon.h"
#include "Pill/PaperFlowAnimation.h"
#include "Pill/PillAccessible.h"
#include "Pill/PillChipButton.h"
#include "Pill/PillControlTiming.h"
#include "Pill/PillController.h"
#include "Pill/PillMetrics.h"
#include "Pill/PillPromptAction.h"
#include "Pill/QuinticSmoothing.h"
#include "Pill/SelectionPolishAnimation.h"
#include "Platform/Appearance/Appearance.h"
#include "Theme/ContinuousRoundedRect.h"
#include "Theme/FittedText.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QHelpEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace tessary {

namespace {

using Family = Typography::Family;

constexpr double pillRowGap = 7;
constexpr double ghostFadeSeconds = 0.148;
constexpr double offerRadius = 18;

bool isRecordingState(PillState state)
{
    return state == PillState::rec || state == PillState::lock;
}

bool isFlowState(PillState state)
{
    return isRecordingState(state) || state == PillState::stt || state == PillState::polish;
}

QColor pillMix(const QColor& from, const QColor& to, double amount)
{
    double a = std::clamp(amount, 0.0, 1.0);
    return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * a),
        static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * a),
        static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * a));
}

// The body's outline: a true capsule when the radius is half the height or more, else continuous corners.
QPainterPath pillShape(const QRectF& rect, double radius)
{
    double half = std::min(rect.width(), rect.height()) / 2;
    if (radius >= half) {
        QPainterPath capsule;
        capsule.addRoundedRect(rect, half, half);
        return capsule;
    }
    return ContinuousRoundedRect { rect, radius }.path();
}

QString pillText(const std::string& text)
{
    return QString::fromStdString(text);
}

void paintWiggling(QPainter& painter, const QRectF& rect, double wiggle)
{
    painter.save();
    painter.translate(rect.center() + QPointF(0, 1.2 * wiggle));
    painter.rotate(3 * wiggle);
    painter.translate(-rect.center());
    MiniTessaryIcon::paint(painter, rect);
    painter.restore();
}

PillView::Control lockControl(const QRectF& rect, bool finish, const QString& cancelLabel,
    std::function<void()> action, bool reduceMotion)
{
    LockActionButton button { finish, cancelLabel, false };
    return { rect, button.label(), button.tooltip(), std::move(action), button.takesClicks(),
        [button, reduceMotion](QPainter& painter, const QRectF& r, double hover, bool) {
            button.paint(painter, r, hover, reduceMotion);
        } };
}

PillView::Control chipControl(const PillChipButton& chip, const QRectF& rect, QString tooltip,
    std::function<void()> action, bool reduce)
{
    return { rect, chip.accessibleName(), std::move(tooltip), std::move(action), true,
        [chip, reduce](QPainter& painter, const QRectF& r, double hover, bool) {
            chip.paint(painter, r, hover, reduce);
        } };
}

} // namespace

PillView::PillView(
    PillController& controller, platform::Appearance& appearance, FrameTicker& ticker, QWidget* parent)
    : QWidget(parent)
    , controller_(controller)
    , ticker_(ticker)
    , reduceMotion_(appearance.reduceMotion())
    , size_(ticker, targetSize())
    , opacity_(ticker, targetOpacity())
    , landed_(ticker, targetLanded() ? 1.0 : 0.0)
    , processingHover_(ticker, 0.0)
    , cancelLine_(ticker, controller.state() == PillState::cancel ? 1.0 : 0.0)
    , contentFade_(ticker, 1.0)
    , levelEasing_(ticker)
    , equalizerLevel_(controller.audio().level())
    , shownState_(controller.state())
    , shownWarming_(controller.warming())
    , shownRestHidden_(controller.restHidden())
    , shownNotice_(showingNotice())
    , shownOffer_(showingOffer())
    , stateSince_(ticker.clock().now())
    , dotSince_(stateSince_)
    , cancelSince_(stateSince_)
    , shownContent_(contentKind())
{
    PillAccessible::install();
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    if (inFlow()) {
        flow_ = { true, stateSince_, false, false, flow_.captured, controller.audio().level() };
    }
    auto resync = [this] { sync(); };
    for (auto signal :
        { &PillController::stateChanged, &PillController::warmingChanged, &PillController::restHiddenChanged,
            &PillController::noticeChanged, &PillController::noticeSeverityChanged,
            &PillController::copyOfferTextChanged, &PillController::copyOfferStartedAtChanged,
            &PillController::copyOfferTextHeightChanged, &PillController::landingChanged,
            &PillController::recordingModelWarmingChanged, &PillController::polishingSelectionChanged }) {
        connect(&controller, signal, this, resync);
    }
    connect(&controller.audio(), &AudioLevelProvider::levelChanged, this, &PillView::onLevel);
    connect(&appearance, &platform::Appearance::reduceMotionChanged, this, &PillView::setReduceMotion);
    connect(&ticker, &FrameTicker::frame, this, &PillView::onFrame);
    syncTranscript();
    ticker_.track(*this);
}

PillView::~PillView()
{
    ticker_.forget(*this);
}

bool PillView::showingOffer() const
{
    return controller_.state() == PillState::micro && controller_.copyOfferText().has_value();
}

bool PillView::showingNotice() const
{
    return controller_.state() == PillState::micro && controller_.notice().has_value();
}

bool PillView::hiddenAtRest() const
{
    return controller_.restHidden() && controller_.state() == PillState::micro && !showingOffer()
        && !showingNotice();
}

bool PillView::inFlow() const
{
    return isFlowState(controller_.state()) && !controller_.polishingSelection();
}

double PillView::seconds(Clock::TimePoint since) const
{
    return std::max(0.0, std::chrono::duration<double>(ticker_.clock().now() - since).count());
}

double PillView::secondsSinceEpoch() const
{
    return std::chrono::duration<double>(ticker_.clock().now().time_since_epoch()).count();
}

QSizeF PillView::targetSize() const
{
    return PillMetrics::size(controller_.state(), showingNotice(), showingOffer(),
        controller_.copyOfferTextHeight(), controller_.polishingSelection(),
        controller_.recordingModelWarming(), controller_.warming());
}

double PillView::targetOpacity() const
{
    if (hiddenAtRest()) {
        return 0;
    }
    if (showingOffer() || showingNotice()) {
        return 1;
    }
    return controller_.state() == PillState::micro ? 0.58 : 1;
}

bool PillView::targetLanded() const
{
    PillState state = controller_.state();
    return state == PillState::paste || (state == PillState::micro && controller_.landing());
}

QRectF PillView::bodyRect() const
{
    QSizeF size = size_.value();
    // The countdown line under a cancelled pill lifts it, as the line fades in and out.
    double bottom = height() - (cancelLineGap + cancelLineHeight) * cancelLine_.value();
    return { (width() - size.width()) / 2, bottom - size.height(), size.width(), size.height() };
}

double PillView::bodyRadius() const
{
    QSizeF size = size_.value();
    double capsule = std::min(size.width(), size.height()) / 2;
    return showingOffer() ? std::min(offerRadius, capsule) : capsule;
}

double PillView::bodyBorderWidth() const
{
    bool bareRest = controller_.state() == PillState::micro && !showingOffer() && !showingNotice();
    return bareRest ? restBorderWidth : borderWidth;
}

QColor PillView::baseBorderColor() const
{
    if (showingOffer()) {
        return Theme::bad();
    }
    if (showingNotice()) {
        return controller_.noticeSeverity() == PillController::NoticeSeverity::info ? Theme::ink()
                                                                                    : Theme::bad();
    }
    return Theme::ink();
}

QColor PillView::bodyBorderColor() const
{
    if (showingOffer() || showingNotice()) {
        return baseBorderColor();
    }
    return pillMix(Theme::ink(), Theme::ok(), landed_.value());
}

std::optional<QRectF> PillView::cancelLineRect() const
{
    if (cancelLineOpacity() <= 0) {
        return std::nullopt;
    }
    QRectF body = bodyRect();
    double offered = std::max(body.width() - 18, 40.0);
    double fraction = PillControlTiming::cancelBarFraction(seconds(cancelSince_));
    return QRectF((width() - offered) / 2, height() - cancelLineHeight, offered * fraction, cancelLineHeight);
}

double PillView::cancelLineOpacity() const
{
    return std::clamp(cancelLine_.value(), 0.0, 1.0);
}

double PillView::contentOpacity() const
{
    return std::clamp(contentFade_.value(), 0.0, 1.0);
}

double PillView::processingHover() const
{
    return std::clamp(processingHover_.value(), 0.0, 1.0);
}

double PillView::hoverOf(const QString& name) const
{
    auto found = controlHover_.find(name);
    return found == controlHover_.end() ? 0.0 : std::clamp(found->second->value(), 0.0, 1.0);
}

PillView::ContentKind PillView::contentKind() const
{
    switch (controller_.state()) {
    case PillState::micro:
        if (showingOffer()) {
            return ContentKind::offer;
        }
        return showingNotice() ? ContentKind::notice : ContentKind::none;
    case PillState::prompt:
        return ContentKind::prompt;
    case PillState::rec:
    case PillState::lock:
    case PillState::stt:
    case PillState::polish:
        return controller_.polishingSelection() ? ContentKind::selectionPolish : ContentKind::flow;
    case PillState::paste:
        return ContentKind::processingRow;
    case PillState::cancel:
        return ContentKind::cancelRow;
    }
    return ContentKind::none;
}

Animation PillView::hoverAnimation() const
{
    return reduceMotion_ ? Animation::easeInOut(0.12) : Theme::hover();
}

PillMotion::Kind PillView::motion() const
{
    return PillMotion::choose(controller_.state(), reduceMotion_, controller_.processingStartedLocked(),
        controller_.polishingSelection());
}

QString PillView::accessibleStateLabel() const
{
    if (showingOffer()) {
        return pillText(controller_.copyOfferHeading())
            + QStringLiteral(". Copy your transcript, or dismiss.");
    }
    if (showingNotice()) {
        return QStringLiteral("Dictation: ") + pillText(*controller_.notice());
    }
    bool modelWarming = controller_.recordingModelWarming();
    switch (controller_.state()) {
    case PillState::micro:
        return QStringLiteral("Tessary dictation");
    case PillState::prompt:
        return QStringLiteral("Tessary dictation, ready");
    case PillState::rec:
        return modelWarming ? QStringLiteral("Recording; warming up model") : QStringLiteral("Recording");
    case PillState::lock:
        return modelWarming ? QStringLiteral("Recording hands-free; warming up model")
                            : QStringLiteral("Recording, hands-free");
    case PillState::polish:
        if (controller_.warming()) {
            return QStringLiteral("Warming up model");
        }
        if (controller_.polishingSelection()) {
            return QStringLiteral("Polishing selected text");
        }
        break;
    case PillState::cancel:
        return QStringLiteral("Dictation canceled");
    case PillState::stt:
    case PillState::paste:
        break;
    }
    return QStringLiteral("Writing your dictation");
}

bool PillView::isAnimating() const
{
    // With reduced motion only the cancel line and the offer's countdown move on their own.
    if (reduceMotion_) {
        return controller_.state() == PillState::cancel || showingOffer();
    }
    PillState state = controller_.state();
    return isFlowState(state) || state == PillState::paste || state == PillState::cancel || showingOffer();
}

void PillView::setReduceMotion(bool reduceMotion)
{
    if (reduceMotion_ == reduceMotion) {
        return;
    }
    reduceMotion_ = reduceMotion;
    // The dot and the wiggling mark are made anew, which restarts or stops their loops.
    dotSince_ = ticker_.clock().now();
    ticker_.track(*this);
    update();
}

void PillView::sync()
{
    PillState previous = shownState_;
    PillState state = controller_.state();
    bool offer = showingOffer();
    bool notice = showingNotice();
    std::optional<Animation> animation;
    if (state != shownState_ || controller_.warming() != shownWarming_
        || controller_.restHidden() != shownRestHidden_) {
        animation = PillMotion::animation(motion());
    } else if (offer != shownOffer_) {
        animation = Animation::easeOut(0.12);
    } else if (notice != shownNotice_) {
        animation = reduceMotion_ ? Animation::easeInOut(0.16) : Theme::pop();
    }
    if (animation) {
        size_.animateTo(targetSize(), *animation);
        opacity_.animateTo(targetOpacity(), *animation);
    } else if (size_.target() != targetSize()) {
        size_.animateTo(targetSize(), Animation::easeOut(0.12));
    }
    bool landed = targetLanded();
    if ((landed_.target() > 0.5) != landed) {
        if (landed) {
            landed_.set(1);
        } else {
            landed_.animateTo(0, Animation::easeOut(0.5));
        }
    }
    if (state != previous) {
        stateSince_ = ticker_.clock().now();
        if (isRecordingState(state) && !isRecordingState(previous)) {
            dotSince_ = stateSince_;
            levelEasing_.reset();
            equalizerLevel_ = controller_.audio().level();
        }
        syncFlow(previous);
        syncCancelLine(previous, animation);
    }
    syncContent(animation);
    shownState_ = state;
    shownWarming_ = controller_.warming();
    shownRestHidden_ = controller_.restHidden();
    shownNotice_ = notice;
    shownOffer_ = offer;
    if (hiddenAtRest() && bodyHovered_) {
        bodyHovered_ = false;
        processingHover_.set(0);
    }
    syncTranscript();
    ticker_.track(*this);
    update();
}

void PillView::syncFlow(PillState previous)
{
    PillState state = controller_.state();
    Clock::TimePoint now = ticker_.clock().now();
    if (!inFlow()) {
        flow_.alive = false;
        return;
    }
    if (!flow_.alive) {
        flow_ = { true, now, false, false, { 2, 2, 2, 2, 2, 2, 2 }, controller_.audio().level() };
    }
    if (isRecordingState(previous) && !isRecordingState(state)) {
        flow_.wasLocked = previous == PillState::lock;
        double t = secondsSinceEpoch();
        for (int i = 0; i < 7; ++i) {
            flow_.captured[static_cast<std::size_t>(i)]
                = LiveEqualizer::height(i, t, flow_.lastLevel, reduceMotion_);
        }
        flow_.began = now;
        flow_.joining = !reduceMotion_;
    } else if (isRecordingState(state)) {
        flow_.joining = false;
        flow_.lastLevel = controller_.audio().level();
    }
}

void PillView::syncCancelLine(PillState previous, const std::optional<Animation>& animation)
{
    bool cancel = controller_.state() == PillState::cancel;
    if (cancel == (previous == PillState::cancel)) {
        return;
    }
    if (cancel) {
        cancelSince_ = ticker_.clock().now();
    }
    if (animation) {
        cancelLine_.animateTo(cancel ? 1.0 : 0.0, *animation);
    } else {
        cancelLine_.set(cancel ? 1.0 : 0.0);
    }
}

void PillView::syncContent(const std::optional<Animation>& animation)
{
    ContentKind kind = contentKind();
    if (kind == shownContent_) {
        return;
    }
    // The old content as last painted fades out under the new one; its controls go with it.
    bool lastPaintedOld = layerKind_ == shownContent_ && !contentLayer_.isNull();
    outgoingLayer_ = animation && lastPaintedOld ? contentLayer_ : QImage();
    shownContent_ = kind;
    hoveredControl_.clear();
    controlHover_.clear();
    pressedControl_ = -1;
    if (animation) {
        contentFade_.set(0);
        contentFade_.animateTo(1, *animation);
    } else {
        contentFade_.set(1);
    }
}

void PillView::syncTranscript()
{
    if (!showingOffer()) {
        delete transcript_;
        transcriptOffer_ = QUuid();
        return;
    }
    if (transcript_ == nullptr || transcriptOffer_ != controller_.copyOfferID()) {
        delete transcript_;
        transcript_ = new CopyOfferTranscript(this);
        transcriptOffer_ = controller_.copyOfferID();
    }
    transcript_->apply(pillText(controller_.copyOfferText().value_or(std::string())));
    placeTranscript();
}

void PillView::placeTranscript()
{
    if (transcript_ == nullptr) {
        return;
    }
    QRectF body = bodyRect();
    double area
        = std::min(std::max(std::ceil(controller_.copyOfferTextHeight()), PillMetrics::copyOfferMinBodyH),
            PillMetrics::copyOfferMaxBodyH);
    QRectF rect(body.left() + 16, body.top() + 46, PillMetrics::copyOfferTextW, area);
    transcript_->setGeometry(rect.toRect());
    // Shown once the card has grown to hold it.
    transcript_->setVisible(!size_.isAnimating());
}

void PillView::onFrame()
{
    if (isRecordingState(controller_.state())) {
        flow_.lastLevel = controller_.audio().level();
    }
    placeTranscript();
    update();
}

std::vector<PillView::Control> PillView::controls() const
{
    std::vector<Control> list;
    if (hiddenAtRest()) {
        return list;
    }
    QRectF body = bodyRect();
    PillController& pill = controller_;
    bool reduce = reduceMotion_;
    PillState state = pill.state();
    if (showingOffer()) {
        QRectF ring(body.right() - 16 - CopyOfferCountdown::side, body.top() + 10, CopyOfferCountdown::side,
            CopyOfferCountdown::side);
        list.push_back({ ring, QStringLiteral("Dismiss transcript popup"),
            pill.copyOfferSavedInHistory()
                ? QStringLiteral("Dismiss with Escape. Your transcript stays in History.")
                : QStringLiteral("Dismiss with Escape."),
            [&pill] { pill.clearCopyOffer(); }, true, {} });
        list.back().value
            = CopyOfferCountdown::accessibleValue(pill.copyOfferRemaining(ticker_.clock().now()));
        PillChipButton copy { QStringLiteral("Copy  Ctrl+C"), true, true,
            QStringLiteral("Copy transcript, Control C") };
        QSizeF size = copy.size();
        QRectF rect(body.right() - 16 - size.width(), body.bottom() - 10 - 15 - size.height() / 2,
            size.width(), size.height());
        list.push_back(chipControl(
            copy, rect, QStringLiteral("Copy, then press Ctrl+V to paste into a text field."),
            [&pill] { pill.acceptCopyOffer(); }, reduce));
        return list;
    }
    if (state == PillState::prompt) {
        double w = (body.width() - 16 - 8) / 2;
        double y = body.center().y() - PillPromptAction::height / 2;
        PillPromptAction dictate { QStringLiteral("Dictate"), Theme::bad(),
            QStringLiteral("Starts hands-free dictation") };
        PillPromptAction polish { QStringLiteral("Polish"), Theme::accent(),
            QStringLiteral("Polishes selected text. Highlight text first.") };
        auto promptControl
            = [reduce](const PillPromptAction& action, QRectF rect, std::function<void()> run) {
                  return Control { rect, action.label, action.hint, std::move(run), true,
                      [action, reduce](QPainter& painter, const QRectF& r, double hover, bool pressed) {
                          action.paint(painter, r, hover, pressed, reduce);
                      } };
              };
        list.push_back(promptControl(dictate, QRectF(body.left() + 8, y, w, PillPromptAction::height),
            [&pill] { pill.startRecording(true); }));
        list.push_back(promptControl(polish, QRectF(body.left() + 16 + w, y, w, PillPromptAction::height),
            [&pill] { pill.polishFromPill(); }));
        return list;
    }
    if (state == PillState::cancel) {
        PillChipButton dismiss { QString::fromUtf8("\u2715"), false, false, QStringLiteral("Dismiss") };
        PillChipButton undo { QStringLiteral("undo"), true, false, {} };
        QSizeF dismissSize = dismiss.size();
        QSizeF undoSize = undo.size();
        QRectF dismissRect(body.right() - 12 - dismissSize.width(),
            body.center().y() - dismissSize.height() / 2, dismissSize.width(), dismissSize.height());
        QRectF undoRect(dismissRect.left() - 8 - undoSize.width(), body.center().y() - undoSize.height() / 2,
            undoSize.width(), undoSize.height());
        list.push_back(chipControl(
            undo, undoRect, {}, [&pill] { pill.undoCancel(); }, reduce));
        list.push_back(chipControl(
            dismiss, dismissRect, {}, [&pill] { pill.dismissCancel(); }, reduce));
        return list;
    }
    if (state == PillState::lock && !pill.polishingSelection()) {
        double y = body.center().y() - 12;
        list.push_back(lockControl(
            QRectF(body.left() + 12, y, 24, 24), false, QStringLiteral("Cancel dictation"),
            [&pill] { pill.cancelRecording(true); }, reduce));
        list.push_back(lockControl(
            QRectF(body.right() - 12 - 18 - 2 - 24, y, 24, 24), true, {}, [&pill] { pill.finishRecording(); },
            reduce));
        return list;
    }
    bool processing = state == PillState::stt || state == PillState::polish;
    bool selectionPolish = isFlowState(state) && pill.polishingSelection();
    if ((processing || selectionPolish) && bodyHovered_) {
        QString label = selectionPolish ? QStringLiteral("Cancel polishing and keep the original text")
                                        : QStringLiteral("Cancel writing");
        QRectF rect(body.center().x() - 12, body.center().y() - 12, 24, 24);
        list.push_back(lockControl(
            rect, false, label, [&pill] { pill.cancelRecording(false); }, reduce));
        list.back().opacity = processingHover();
    }
    return list;
}

int PillView::controlAt(QPointF position) const
{
    std::vector<Control> list = controls();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].clickable && list[i].rect.contains(position)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void PillView::onLevel(float level)
{
    if (isRecordingState(controller_.state())) {
        flow_.lastLevel = level;
        levelEasing_.levelChanged(equalizerLevel_, level, secondsSinceEpoch(), reduceMotion_);
    }
    equalizerLevel_ = level;
    update();
}

void PillView::setBodyHovered(bool hovered)
{
    if (hovered == bodyHovered_) {
        return;
    }
    bodyHovered_ = hovered;
    processingHover_.animateTo(hovered ? 1.0 : 0.0, hoverAnimation());
    if (hovered) {
        controller_.hoverEntered();
    } else {
        controller_.hoverExited();
    }
}

void PillView::setHoveredControl(const QString& name)
{
    if (name == hoveredControl_) {
        return;
    }
    if (auto left = controlHover_.find(hoveredControl_); left != controlHover_.end()) {
        left->second->animateTo(0, hoverAnimation());
    }
    hoveredControl_ = name;
    if (!name.isEmpty()) {
        auto& hover = controlHover_[name];
        if (!hover) {
            hover = std::make_unique<AnimatedValue<double>>(ticker_, 0.0);
        }
        hover->animateTo(1, hoverAnimation());
    }
}

void PillView::updateHover(QPointF position)
{
    QPainterPath shape = pillShape(bodyRect(), bodyRadius());
    setBodyHovered(!hiddenAtRest() && shape.contains(position));
    int control = controlAt(position);
    setHoveredControl(control >= 0 ? controls()[static_cast<std::size_t>(control)].name : QString());
    update();
}

void PillView::mouseMoveEvent(QMouseEvent* event)
{
    updateHover(event->position());
}

void PillView::mousePressEvent(QMouseEvent* event)
{
    updateHover(event->position());
    pressedControl_ = controlAt(event->position());
    update();
}

void PillView::mouseReleaseEvent(QMouseEvent* event)
{
    int pressed = std::exchange(pressedControl_, -1);
    if (pressed >= 0 && controlAt(event->position()) == pressed) {
        std::vector<Control> list = controls();
        if (list[static_cast<std::size_t>(pressed)].action) {
            list[static_cast<std::size_t>(pressed)].action();
        }
    }
    update();
}

void PillView::leaveEvent(QEvent*)
{
    setBodyHovered(false);
    setHoveredControl({});
    pressedControl_ = -1;
    update();
}

bool PillView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        int index = controlAt(help->pos());
        std::vector<Control> list = controls();
        if (index >= 0 && !list[static_cast<std::size_t>(index)].tooltip.isEmpty()) {
            QToolTip::showText(help->globalPos(), list[static_cast<std::size_t>(index)].tooltip, this);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

void PillView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    double opacity = bodyOpacity();
    QRectF body = bodyRect();
    if (opacity >= 1) {
        paintBody(painter, body);
    } else if (opacity > 0) {
        // Faded as a whole: drawn into a layer first, so the rim does not show the fill through it.
        double ratio = painter.device()->devicePixelRatioF();
        QRect area = body.toAlignedRect().adjusted(-1, -1, 1, 1);
        QImage layer(area.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(ratio);
        layer.fill(Qt::transparent);
        QPainter layerPainter(&layer);
        layerPainter.setRenderHints(painter.renderHints());
        layerPainter.translate(-area.topLeft());
        paintBody(layerPainter, body);
        layerPainter.end();
        painter.setOpacity(opacity);
        painter.drawImage(area.topLeft(), layer);
        painter.setOpacity(1);
    }
    if (std::optional<QRectF> line = cancelLineRect(); line && line->width() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::bad());
        painter.drawPath(ContinuousRoundedRect { *line, cancelLineHeight / 2 }.path());
    }
}

void PillView::paintBody(QPainter& painter, const QRectF& body)
{
    QPainterPath shape = pillShape(body, bodyRadius());
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::card());
    painter.drawPath(shape);
    painter.setClipPath(shape);
    paintContentLayers(painter, body);
    // Drawn inside the edge: twice as wide, half of it clipped away.
    painter.setPen(QPen(bodyBorderColor(), 2 * bodyBorderWidth()));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    painter.restore();
}

void PillView::paintContentLayers(QPainter& painter, const QRectF& body)
{
    // The content is painted into a layer of its own, kept as the picture that fades out when the content
    // changes.
    double ratio = painter.device()->devicePixelRatioF();
    QRect area = body.toAlignedRect();
    QSize pixels(static_cast<int>(std::ceil(area.width() * ratio)),
        static_cast<int>(std::ceil(area.height() * ratio)));
    if (pixels.isEmpty()) {
        return;
    }
    if (contentLayer_.size() != pixels || contentLayer_.devicePixelRatio() != ratio) {
        contentLayer_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        contentLayer_.setDevicePixelRatio(ratio);
    }
    contentLayer_.fill(Qt::transparent);
    {
        QPainter layer(&contentLayer_);
        layer.setRenderHints(painter.renderHints());
        layer.translate(-area.topLeft());
        paintContent(layer, body);
        paintControls(layer);
    }
    layerKind_ = shownContent_;
    double shown = contentOpacity();
    double base = painter.opacity();
    if (shown < 1 && !outgoingLayer_.isNull()) {
        QSizeF outgoing = outgoingLayer_.deviceIndependentSize();
        painter.setOpacity(base * (1 - shown));
        painter.drawImage(
            (body.center() - QPointF(outgoing.width() / 2, outgoing.height() / 2)).toPoint(), outgoingLayer_);
    }
    painter.setOpacity(base * shown);
    painter.drawImage(area.topLeft(), contentLayer_);
    painter.setOpacity(base);
}

void PillView::paintControls(QPainter& painter) const
{
    std::vector<Control> list = controls();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].paint) {
            painter.save();
            painter.setOpacity(painter.opacity() * list[i].opacity);
            list[i].paint(
                painter, list[i].rect, hoverOf(list[i].name), static_cast<int>(i) == pressedControl_);
            painter.restore();
        }
    }
}

void PillView::paintContent(QPainter& painter, const QRectF& body) const
{
    PillState state = controller_.state();
    if (state == PillState::micro) {
        if (showingOffer()) {
            paintCopyOffer(painter, body);
        } else if (showingNotice()) {
            paintNotice(painter, body);
        }
        return;
    }
    if (isFlowState(state) && controller_.polishingSelection()) {
        paintSelectionPolish(painter, body);
    } else if (isRecordingState(state)) {
        double dot = PillControlTiming::recordingDotOpacity(seconds(dotSince_), reduceMotion_);
        paintRecording(painter, body, state == PillState::lock, false, controller_.audio().level(), dot);
    } else if (isFlowState(state)) {
        paintProcessing(painter, body);
    } else if (state == PillState::paste) {
        paintProcessingRow(painter, body);
    } else if (state == PillState::cancel) {
        paintCancelRow(painter, body);
    }
}

void PillView::paintRecording(QPainter& painter, const QRectF& body, bool isLock, bool hideEqualizer,
    float level, double dotOpacity) const
{
    double cy = body.center().y();
    double leadingEnd = body.left() + 6 + 7 + 5.5;
    double trailingStart = body.right() - 6 - 7;
    if (isLock) {
        leadingEnd = body.left() + 36;
        trailingStart = body.right() - 6 - 6 - 18 - 2 - 24 - 2;
        PadlockIcon::paint(painter, QRectF(body.right() - 12 - 18, cy - 9, 18, 18));
    } else {
        painter.save();
        painter.setOpacity(painter.opacity() * dotOpacity);
        painter.setPen(QPen(Theme::ink(), 1.5));
        painter.setBrush(Theme::bad());
        painter.drawEllipse(QRectF(body.left() + 13 + 0.75, cy - 2.75 + 0.75, 4, 4));
        painter.restore();
    }
    QRectF middle(leadingEnd, cy - 8, trailingStart - leadingEnd, 16);
    if (controller_.recordingModelWarming() && !hideEqualizer) {
        paintWarming(painter, middle);
    } else if (!hideEqualizer) {
        LiveEqualizer bars { level, reduceMotion_ };
        bars.offsets = levelEasing_.offsets();
        bars.paint(painter, middle, secondsSinceEpoch());
    }
}

void PillView::paintWarming(QPainter& painter, const QRectF& middle) const
{
    QFont font = Typography::font(Family::inter, 10);
    QString text = QStringLiteral("Warming up model");
    double textWidth = QFontMetricsF(font).horizontalAdvance(text);
    double left = middle.center().x() - (15 + 6 + textWidth) / 2;
    paintWiggling(painter, QRectF(left, middle.center().y() - 7.5, 15, 15),
        PillControlTiming::wiggle(seconds(dotSince_), reduceMotion_));
    painter.setPen(Theme::muted());
    painter.setFont(font);
    painter.drawText(QRectF(left + 21, middle.top(), textWidth + 1, middle.height()), Qt::AlignVCenter, text);
}

void PillView::paintProcessingCancel(QPainter& painter, const QRectF& body, const QString& label) const
{
    // Under the pointer the button is a control of its own; here it fades out once the pointer has left.
    double shown = processingHover();
    if (bodyHovered_ || shown <= 0) {
        return;
    }
    painter.save();
    painter.setOpacity(painter.opacity() * shown);
    LockActionButton { false, label, false }.paint(
        painter, QRectF(body.center().x() - 12, body.center().y() - 12, 24, 24), 0, reduceMotion_);
    painter.restore();
}

void PillView::paintProcessing(QPainter& painter, const QRectF& body) const
{
    paintProcessingCancel(painter, body, QStringLiteral("Cancel writing"));
    double drawing = 1 - processingHover();
    if (drawing <= 0) {
        return;
    }
    painter.save();
    painter.setOpacity(painter.opacity() * drawing);
    double elapsed = seconds(flow_.began);
    PaperFlowAnimation flow { reduceMotion_ ? 0.0 : elapsed, reduceMotion_, flow_.joining, flow_.wasLocked,
        flow_.captured };
    painter.save();
    painter.translate(body.center()
        - QPointF(PaperFlowAnimation::canvas.width() / 2, PaperFlowAnimation::canvas.height() / 2));
    flow.paint(painter);
    painter.restore();
    if (flow_.joining && !flow_.wasLocked && !reduceMotion_ && elapsed < PaperFlowAnimation::joinSeconds) {
        painter.save();
        painter.setOpacity(painter.opacity() * (1 - QuinticSmoothing::at(elapsed / ghostFadeSeconds)));
        paintRecording(painter, body, false, true, flow_.lastLevel, 1);
        painter.restore();
    }
    painter.restore();
}

void PillView::paintSelectionPolish(QPainter& painter, const QRectF& body) const
{
    paintProcessingCancel(painter, body, QStringLiteral("Cancel polishing and keep the original text"));
    double drawing = 1 - processingHover();
    if (drawing <= 0) {
        return;
    }
    painter.save();
    painter.setOpacity(painter.opacity() * drawing);
    painter.translate(body.center() - QPointF(50, 17));
    SelectionPolishAnimation { reduceMotion_ ? 0.0 : seconds(stateSince_), reduceMotion_ }.paint(painter);
    painter.restore();
}

void PillView::paintProcessingRow(QPainter& painter, const QRectF& body) const
{
    double width = 15 + pillRowGap + 52;
    QRectF icon(body.center().x() - width / 2, body.center().y() - 7.5, 15, 15);
    paintWiggling(painter, icon, PillControlTiming::wiggle(seconds(stateSince_), reduceMotion_));
}

void PillView::paintNotice(QPainter& painter, const QRectF& body) const
{
    QFont font = Typography::font(Family::inter, 11, Typography::bold - 100, 0.2);
    QRectF line = body.adjusted(12, 0, -12, 0);
    FittedText fitted = FittedText::fit(pillText(*controller_.notice()), font, line.width());
    painter.setPen(baseBorderColor());
    painter.setFont(fitted.font);
    painter.drawText(line, Qt::AlignCenter, fitted.text);
}

void PillView::paintCancelRow(QPainter& painter, const QRectF& body) const
{
    painter.setPen(Theme::bad());
    painter.setFont(Typography::font(Family::inter, 11, Typography::bold - 100, 0.2));
    painter.drawText(
        body.adjusted(12, 0, -12, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("canceled"));
}

void PillView::paintCopyOffer(QPainter& painter, const QRectF& body) const
{
    QRectF heading(body.left() + 16, body.top() + 10, body.width() - 32, CopyOfferCountdown::side);
    painter.setPen(Theme::ink());
    painter.setFont(Typography::font(Family::inter, 13, Typography::bold));
    painter.drawText(heading.adjusted(0, 0, -CopyOfferCountdown::side - 8, 0),
        Qt::AlignVCenter | Qt::AlignLeft, pillText(controller_.copyOfferHeading()));
    Clock::TimePoint now = ticker_.clock().now();
    Clock::TimePoint tick
        = CopyOfferCountdown::tickAt(controller_.copyOfferStartedAt().value_or(now), now, reduceMotion_);
    QRectF ring(heading.right() - CopyOfferCountdown::side, heading.top(), CopyOfferCountdown::side,
        CopyOfferCountdown::side);
    CopyOfferCountdown::paint(painter, ring, controller_.copyOfferRemaining(tick), reduceMotion_);
    if (!controller_.copyOfferSavedInHistory()) {
        return;
    }
    QRectF footer(body.left() + 16, body.bottom() - 10 - 30, body.width() - 32, 30);
    painter.setPen(Theme::muted());
    painter.setFont(Typography::font(Family::inter, 10));
    painter.drawText(footer, Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Also saved in History."));
}

} // namespace tessary
