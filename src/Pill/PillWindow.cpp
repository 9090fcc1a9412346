#include "Pill/PillWindow.h"

#include "Audio/AnyAudioLevelProvider.h"
#include "Pill/CopyOfferKeys.h"
#include "Pill/PanelAnnouncer.h"
#include "Pill/PillController.h"
#include "Pill/PillMetrics.h"
#include "Pill/PillView.h"
#include "Platform/Overlay/OverlayPanel.h"
#include "Platform/Overlay/PointerMonitor.h"
#include "Platform/Overlay/ScreenLayout.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainterPath>
#include <QWindow>

namespace tessary {

PillWindow::PillWindow(Desktop desktop, std::function<bool()> displayEnabled, QObject* parent)
    : QObject(parent)
    , panel_(desktop.panel)
    , pointer_(desktop.pointer)
    , screens_(desktop.screens)
    , appearance_(desktop.appearance)
    , ticker_(desktop.ticker)
    , announcer_(desktop.announcer)
    , displayEnabled_(std::move(displayEnabled))
{
}

PillWindow::~PillWindow()
{
    pointer_.stop();
    if (panelWidget_) {
        view_->removeEventFilter(this);
        panelWidget_->windowHandle()->removeEventFilter(this);
        view_ = nullptr;
        panelWidget_.reset();
    }
}

void PillWindow::install(PillController& controller)
{
    if (controller_ != nullptr) {
        return;
    }
    controller_ = &controller;
    panelWidget_ = std::make_unique<QWidget>();
    panelWidget_->setObjectName(QStringLiteral("PillPanel"));
    panelWidget_->setFixedSize(panelWidth, panelHeight);
    // The view observes the controller's source through a mirror of its own.
    levels_ = std::make_unique<AnyAudioLevelProvider>(controller.audio());
    view_ = new PillView(controller, *levels_, appearance_, ticker_, panelWidget_.get());
    view_->setGeometry(0, 0, panelWidth, panelHeight);
    if (announcer_ != nullptr) {
        announcer_->attach(*panelWidget_);
    }
    panel_.adopt(*panelWidget_);
    panelWidget_->winId();
    panelWidget_->windowHandle()->installEventFilter(this);
    view_->installEventFilter(this);
    panel_.setFrame(QRect(0, 0, panelWidth, panelHeight));
    position();

    for (auto signal : { &PillController::stateChanged, &PillController::restHiddenChanged,
             &PillController::noticeChanged, &PillController::polishingSelectionChanged }) {
        connect(&controller, signal, this, &PillWindow::stateChanged, Qt::QueuedConnection);
    }
    for (auto signal :
        { &PillController::copyOfferTextChanged, &PillController::copyOfferTextHeightChanged }) {
        connect(&controller, signal, this, &PillWindow::offerChanged, Qt::QueuedConnection);
    }
    // The refusal is shown even with the pill switched off; it goes away with its notice.
    connect(&controller, &PillController::setupRefusalShown, this, &PillWindow::show, Qt::QueuedConnection);
    controller.installRecoveryPreview([window = QPointer<PillWindow>(this)] {
        if (window) {
            window->show();
        }
    });
    connect(&screens_, &platform::ScreenLayout::changed, this, &PillWindow::position);
}

void PillWindow::show()
{
    position();
    updateDrawnRegion();
    panel_.orderFront();
    installMouseMonitors();
    updateInteractivity();
}

void PillWindow::hide()
{
    removeMouseMonitors();
    setCopyOfferKeyboardFocus(false);
    if (controller_ != nullptr) {
        controller_->abort();
    }
    panel_.orderOut();
}

void PillWindow::position()
{
    if (!panelWidget_) {
        return;
    }
    const std::vector<platform::OverlayScreen> screens = screens_.screens();
    const QPoint pointer = pointer_.position();
    auto screen = std::find_if(screens.begin(), screens.end(),
        [&](const platform::OverlayScreen& candidate) { return candidate.frame.contains(pointer); });
    if (screen == screens.end()) {
        screen = std::find_if(screens.begin(), screens.end(),
            [](const platform::OverlayScreen& candidate) { return candidate.primary; });
    }
    if (screen == screens.end()) {
        return;
    }
    const QRect& area = screen->workArea;
    panel_.setFrame(QRect(area.x() + area.width() / 2 - panelWidth / 2,
        area.y() + area.height() - bottomInset - panelHeight, panelWidth, panelHeight));
}

QSizeF PillWindow::pillSize() const
{
    // A notice or an offer shows only at rest; in a take the pill keeps its own size.
    const bool atRest = controller_->state() == PillState::micro;
    return PillMetrics::size(controller_->state(), atRest && controller_->notice().has_value(),
        atRest && controller_->copyOfferText().has_value(), controller_->copyOfferTextHeight(),
        controller_->polishingSelection(), controller_->recordingModelWarming(), controller_->warming());
}

QRectF PillWindow::pillScreenRect() const
{
    if (controller_ == nullptr || !panelWidget_) {
        return {};
    }
    const QSizeF size = pillSize();
    const double lift = controller_->state() == PillState::cancel ? cancelLift : 0;
    const QRect frame = panel_.frame();
    return { frame.x() + (frame.width() - size.width()) / 2 - hitSlop,
        frame.y() + frame.height() - lift - size.height() - hitSlop, size.width() + 2 * hitSlop,
        size.height() + 2 * hitSlop };
}

bool PillWindow::isInertAtRest(bool restHidden, PillState state, bool hasNotice)
{
    return restHidden && state == PillState::micro && !hasNotice;
}

void PillWindow::updateInteractivity()
{
    if (controller_ == nullptr || !panelWidget_) {
        return;
    }
    if (!panel_.isVisible()) {
        panel_.setInputRegion(QRect());
        wasOverPill_ = false;
        return;
    }
    const bool hasNotice = controller_->notice().has_value() || controller_->copyOfferText().has_value();
    const QRectF hit = pillScreenRect();
    const bool over = hit.contains(pointer_.position());
    if (isInertAtRest(controller_->restHidden(), controller_->state(), hasNotice)) {
        panel_.setInputRegion(QRect());
        wasOverPill_ = over;
        return;
    }
    panel_.setInputRegion(hit.translated(-panel_.frame().topLeft()).toAlignedRect());
    if (over && !wasOverPill_) {
        wasOverPill_ = true;
        controller_->hoverEntered();
    } else if (!over && wasOverPill_) {
        wasOverPill_ = false;
        controller_->hoverExited();
    }
}

void PillWindow::installMouseMonitors()
{
    if (pointer_.isRunning()) {
        return;
    }
    pointer_.start([window = QPointer<PillWindow>(this)] {
        if (window) {
            window->updateInteractivity();
        }
    });
}

void PillWindow::removeMouseMonitors()
{
    pointer_.stop();
    wasOverPill_ = false;
}

void PillWindow::setCopyOfferKeyboardFocus(bool active)
{
    if (!panelWidget_) {
        return;
    }
    offerKeysActive_ = active;
    if (active && !acceptsFocus_) {
        acceptsFocus_ = true;
        panel_.takeKeyboardFocus();
    } else if (!active && acceptsFocus_) {
        acceptsFocus_ = false;
        panel_.releaseKeyboardFocus();
    }
}

void PillWindow::stateChanged()
{
    const PillState state = controller_->state();
    if (lastPillState_ == PillState::micro && state != PillState::micro) {
        position();
    }
    lastPillState_ = state;
    if (state != PillState::micro && displayEnabled_() && !panel_.isVisible()) {
        show();
    }
    updateInteractivity();
    updateDrawnRegion();
    retireWhenSwitchedOff();
}

void PillWindow::offerChanged()
{
    const bool offer = controller_->copyOfferText().has_value();
    if (offer && presentedCopyOfferID_ != controller_->copyOfferID()) {
        // An offer to recover a text always shows, even with the pill switched off.
        presentedCopyOfferID_ = controller_->copyOfferID();
        show();
    } else if (!offer) {
        presentedCopyOfferID_.reset();
    }
    updateInteractivity();
    setCopyOfferKeyboardFocus(offer);
    updateDrawnRegion();
    retireWhenSwitchedOff();
}

void PillWindow::retireWhenSwitchedOff()
{
    // With the pill switched off, only an offer or a refusal (and its notice) brought the panel forward: once
    // the pill is back at bare rest it goes away again, without disturbing the controller.
    if (displayEnabled_() || !panel_.isVisible() || controller_->state() != PillState::micro
        || controller_->notice().has_value() || controller_->copyOfferText().has_value()) {
        return;
    }
    removeMouseMonitors();
    setCopyOfferKeyboardFocus(false);
    panel_.orderOut();
    updateInteractivity();
}

QRectF PillWindow::targetBodyInPanel() const
{
    const bool bareRest
        = controller_->state() == PillState::micro && !controller_->notice() && !controller_->copyOfferText();
    if (bareRest && controller_->restHidden()) {
        return {};
    }
    return pillScreenRect()
        .adjusted(hitSlop, hitSlop, -hitSlop, -hitSlop)
        .translated(-panel_.frame().topLeft());
}

void PillWindow::updateDrawnRegion()
{
    if (view_ == nullptr) {
        return;
    }
    // The capsule as drawn now and, while it moves, where it is heading, so the window is exposed where the
    // next frames draw.
    QRegion region;
    if (view_->bodyOpacity() > 0) {
        QPainterPath body;
        body.addRoundedRect(view_->bodyRect(), view_->bodyRadius(), view_->bodyRadius());
        region = QRegion(body.toFillPolygon().toPolygon());
        if (std::optional<QRectF> line = view_->cancelLineRect()) {
            region += line->toAlignedRect();
        }
    }
    const QRectF target = targetBodyInPanel();
    if (!target.isEmpty() && target.toAlignedRect() != view_->bodyRect().toAlignedRect()) {
        region += target.toAlignedRect();
    }
    panel_.setDrawnRegion(region);
}

bool PillWindow::handleKeyPress(QEvent* event)
{
    if (!offerKeysActive_ || controller_ == nullptr || !panel_.hasKeyboardFocus()) {
        return false;
    }
    switch (CopyOfferKeys::classify(CopyOfferKeys::fromEvent(*static_cast<QKeyEvent*>(event)))) {
    case CopyOfferKeys::Action::copy:
        controller_->acceptCopyOffer();
        return true;
    case CopyOfferKeys::Action::dismiss:
        controller_->clearCopyOffer();
        return true;
    case CopyOfferKeys::Action::pass:
        return false;
    }
    return false;
}

bool PillWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_ && event->type() == QEvent::Paint) {
        updateDrawnRegion();
    } else if (panelWidget_ && watched == panelWidget_->windowHandle() && event->type() == QEvent::KeyPress) {
        return handleKeyPress(event);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tessary
