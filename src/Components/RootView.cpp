#include "Components/RootView.h"

#include "App/AppState.h"
#include "Components/ConfirmDialogView.h"
#include "Components/KitAnimated.h"
#include "Components/MoreMenuLayer.h"
#include "Components/PageFactory.h"
#include "Components/PaintOverlay.h"
#include "Components/Sidebar.h"
#include "Components/ToastView.h"
#include "Components/TopBezel.h"
#include "Components/WindowDragArea.h"
#include "Theme/ContinuousRoundedRect.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tessary {

namespace {

constexpr double rootPadV = Theme::s24;
constexpr double rootPadH = Theme::s32;

// The page column's outline: the top-leading corner rounded, the others square.
QPainterPath rootColumnShape(const QRectF& rect, double inset)
{
    double radius = Theme::Metrics::contentCornerRadius - inset;
    QRectF inner = rect.adjusted(inset, inset, -inset, -inset);
    // The other three corners of the rounded rectangle lie beyond the clip, so only the top-leading one
    // shows.
    QRectF wide = inner.adjusted(0, 0, 2 * radius + 4, 2 * radius + 4);
    QPainterPath clip;
    clip.addRect(inner);
    return ContinuousRoundedRect { wide, radius }.path().intersected(clip);
}

void paintRootColumnEdge(QPainter& painter, const QRect& rect)
{
    QRectF bounds(rect);
    QPainterPath outside;
    outside.addRect(bounds);
    painter.fillPath(outside.subtracted(rootColumnShape(bounds, 0)), Theme::alt());
    double stroke = RootView::frameBorderWidth;
    painter.setPen(QPen(Theme::ink(), stroke));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(rootColumnShape(bounds, stroke / 2));
}

// The window's 2.5-pixel black border with its rounded corners. On a translucent window the corners
// outside it are cleared, whatever lies beneath, so the desktop shows through them.
void paintRootWindowFrame(QPainter& painter, const QRect& rect, bool translucent)
{
    double radius = Theme::Metrics::windowCornerRadius;
    QRectF bounds(rect);
    if (translucent) {
        QPainterPath outside;
        outside.addRect(bounds);
        QPainterPath inside;
        inside.addRoundedRect(bounds, radius, radius);
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillPath(outside.subtracted(inside), Qt::transparent);
        painter.restore();
    }
    double inset = RootView::frameBorderWidth / 2;
    painter.setPen(QPen(Qt::black, RootView::frameBorderWidth));
    painter.setBrush(Qt::NoBrush);
    QRectF edge = bounds.adjusted(inset, inset, -inset, -inset);
    painter.drawRoundedRect(edge, radius - inset, radius - inset);
}

} // namespace

// The scrolled content of the page column: the page centred in a frame at most 780 wide with its padding,
// at least as high as the column. Its empty parts move the window.
class RootView::PageHost : public WindowDragArea {
public:
    explicit PageHost(QWidget* parent)
        : WindowDragArea(parent)
    {
    }

    void setPage(QWidget* page)
    {
        page_ = page;
        page_->setParent(this);
        page_->show();
        updateGeometry();
        placePage();
    }

    double pageHeight(int width) const
    {
        if (!page_) {
            return 0;
        }
        int pageWidth = static_cast<int>(frameWidth(width) - 2 * rootPadH);
        int height
            = page_->hasHeightForWidth() ? page_->heightForWidth(pageWidth) : page_->sizeHint().height();
        return std::max({ height, page_->minimumSizeHint().height(), page_->minimumHeight() });
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        return static_cast<int>(std::ceil(pageHeight(width) + 2 * rootPadV));
    }
    QSize minimumSizeHint() const override { return { 0, heightForWidth(width()) }; }
    QSize sizeHint() const override { return minimumSizeHint(); }

    static double frameWidth(int width) { return std::min<double>(width, RootView::pageColumnMaxWidth); }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        WindowDragArea::resizeEvent(event);
        placePage();
    }

    // A page whose content grows or shrinks asks its parent to lay it out again; the host has no layout
    // of its own, so it takes the new height and places the page itself.
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest) {
            updateGeometry();
            placePage();
        }
        return WindowDragArea::event(event);
    }

private:
    void placePage()
    {
        if (!page_) {
            return;
        }
        double frame = frameWidth(width());
        double left = std::floor((width() - frame) / 2) + rootPadH;
        page_->setGeometry(static_cast<int>(left), static_cast<int>(rootPadV),
            static_cast<int>(frame - 2 * rootPadH), static_cast<int>(std::ceil(pageHeight(width()))));
    }

    QPointer<QWidget> page_;
};

// A see-through layer over the whole root view that holds the toast, so the toast's shadow lies over the
// page column and not under it. Clicks pass through it.
class RootView::ToastLayer : public KitContainer {
public:
    explicit ToastLayer(QWidget* parent)
        : KitContainer(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    bool paintsOwnBackground() const override { return true; }
};

RootView::RootView(FrameTicker& ticker, AppState& state, UpdateController& updates, Clock& clock,
    const PageFactory& pages, QWidget* parent)
    : KitContainer(parent)
    , ticker_(ticker)
    , state_(state)
    , updates_(updates)
    , clock_(clock)
    , pages_(pages)
    , toastPresence_(ticker, 0.0)
{
    bezel_ = new TopBezel(ticker, this);
    sidebar_ = new Sidebar(ticker, state, this);
    setMinimumSize(Theme::windowMin.toSize());
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addWidget(bezel_);
    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    body->addWidget(sidebar_);
    buildColumn();
    body->addWidget(column_, 1);
    rows->addLayout(body, 1);
    toastLayer_ = new ToastLayer(this);
    frame_ = new PaintOverlay(
        [this](QPainter& painter, const QRect& rect) {
            if (!framed_) {
                return;
            }
            paintRootWindowFrame(painter, rect, testAttribute(Qt::WA_TranslucentBackground));
        },
        this);
    KitAnimated::repaintOnFrames(ticker, this, [this] { followToastFrame(); });
    connect(&state, &AppState::paneChanged, this, &RootView::showPage);
    connect(&state, &AppState::toastChanged, this, &RootView::followToast);
    connect(&state, &AppState::moreMenuChanged, this, &RootView::followMenu);
    connect(&state, &AppState::confirmChanged, this, &RootView::followConfirm);
    showPage();
    followToast();
    followMenu();
    followConfirm();
}

RootView::~RootView() = default;

QWidget* RootView::page() const
{
    return page_;
}

ToastView* RootView::toast() const
{
    return toast_;
}

MoreMenuLayer* RootView::menuLayer() const
{
    return menuLayer_;
}

ConfirmDialogView* RootView::dialog() const
{
    return dialog_;
}

QRectF RootView::windowFrame(const QWidget& widget)
{
    for (const QWidget* ancestor = widget.parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (qobject_cast<const RootView*>(ancestor)) {
            return QRectF(widget.mapTo(ancestor, QPoint(0, 0)), widget.size());
        }
    }
    return QRectF(widget.rect());
}

void RootView::buildColumn()
{
    column_ = new QWidget(this);
    auto* layout = new QVBoxLayout(column_);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(column_);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(true);
    QPalette palette = scroll_->palette();
    palette.setColor(QPalette::Window, Theme::card());
    scroll_->setPalette(palette);
    scroll_->viewport()->setPalette(palette);
    scroll_->viewport()->setAutoFillBackground(true);
    host_ = new PageHost(scroll_);
    scroll_->setWidget(host_);
    scroll_->viewport()->installEventFilter(this);
    layout->addWidget(scroll_);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &RootView::closeMenuOnScroll);
    new PaintOverlay(paintRootColumnEdge, column_);
}

double RootView::pageMinimumHeight() const
{
    return std::max(0.0, scroll_->viewport()->height() - 2 * rootPadV);
}

void RootView::showPage()
{
    std::unique_ptr<QWidget> page
        = pages_.build(state_.pane(), PageInputs { state_, clock_, ticker_, updates_, pageMinimumHeight() });
    if (page_) {
        // The old page may be the sender of the change; it goes once the event is over.
        page_->hide();
        page_->deleteLater();
    }
    page_ = page.release();
    host_->setPage(page_);
    scroll_->verticalScrollBar()->setValue(0);
}

const Animation& RootView::toastAnimation()
{
    static const Animation animation = Animation::timingCurve(0.34, 1.56, 0.64, 1, 0.3);
    return animation;
}

void RootView::followToast()
{
    const auto& text = state_.toast();
    if (!text) {
        if (toast_) {
            toastPresence_.animateTo(0, toastAnimation());
            followToastFrame();
        }
        return;
    }
    if (!toast_) {
        toast_ = new ToastView(QString::fromStdString(*text), toastLayer_);
        toastPresence_.set(0);
        toast_->show();
        toastLayer_->show();
    } else {
        // A toast on screen, or one on its way out, takes the new text where it stands.
        toast_->setMessage(QString::fromStdString(*text));
    }
    toastPresence_.animateTo(1, toastAnimation());
    followToastFrame();
    restack();
}

void RootView::followToastFrame()
{
    if (!toast_) {
        return;
    }
    if (toastPresence_.target() <= 0 && !toastPresence_.isAnimating()) {
        KitDecoration::refresh(*toast_);
        toast_->hide();
        toast_->deleteLater();
        toast_ = nullptr;
        toastLayer_->hide();
        return;
    }
    placeToast();
}

void RootView::placeToast()
{
    if (!toast_) {
        return;
    }
    QSize size = toast_->sizeHint();
    double presence = toastPresence_.value();
    // Away, the toast and its gap lie just below the window's bottom edge.
    double away = (1 - presence) * (size.height() + toastBottomGap);
    int top
        = height() - static_cast<int>(toastBottomGap) - size.height() + static_cast<int>(std::round(away));
    KitDecoration::refresh(*toast_);
    toast_->setGeometry((width() - size.width()) / 2, top, size.width(), size.height());
    toast_->setPresence(presence);
    KitDecoration::refresh(*toast_);
}

void RootView::followMenu()
{
    if (menuLayer_) {
        menuLayer_->hide();
        menuLayer_->deleteLater();
        menuLayer_ = nullptr;
    }
    if (const auto& request = state_.moreMenu()) {
        menuLayer_ = new MoreMenuLayer(
            ticker_, state_, *request, [this] { state_.setMoreMenu(std::nullopt); }, this);
        menuLayer_->show();
        restack();
    }
}

void RootView::followConfirm()
{
    const auto& request = state_.confirm();
    if (!request) {
        if (dialog_) {
            dialog_->hide();
            dialog_->deleteLater();
        }
        return;
    }
    if (dialog_) {
        dialog_->setRequest(*request);
    } else {
        dialog_ = new ConfirmDialogView(
            ticker_, *request, [this] { state_.setConfirm(std::nullopt); }, this);
        dialog_->show();
    }
    restack();
}

void RootView::restack()
{
    // Back to front: the toast, the pop-up menu, the dialog, then the window's frame over everything.
    for (QWidget* layer : { static_cast<QWidget*>(toastLayer_), static_cast<QWidget*>(menuLayer_.data()),
             static_cast<QWidget*>(dialog_.data()), static_cast<QWidget*>(frame_) }) {
        if (layer && layer->isVisibleTo(this)) {
            layer->raise();
        }
    }
}

void RootView::closeMenuOnScroll()
{
    if (state_.moreMenu()) {
        state_.setMoreMenu(std::nullopt);
    }
}

void RootView::setFramed(bool framed)
{
    framed_ = framed;
    frame_->update();
}

void RootView::resizeEvent(QResizeEvent* event)
{
    KitContainer::resizeEvent(event);
    toastLayer_->setGeometry(rect());
    placeToast();
    restack();
}

void RootView::paintBackground(QPainter& painter)
{
    painter.fillRect(rect(), Theme::alt());
}

bool RootView::eventFilter(QObject* watched, QEvent* event)
{
    if (scroll_ && watched == scroll_->viewport()) {
        if (event->type() == QEvent::Wheel) {
            closeMenuOnScroll();
        } else if (event->type() == QEvent::Resize && page_
            && PageFactory::takesMinimumHeight(state_.pane())) {
            page_->setMinimumHeight(static_cast<int>(pageMinimumHeight()));
            host_->updateGeometry();
        }
    }
    return KitContainer::eventFilter(watched, event);
}

} // namespace tessary
