#include "Pages/StyleRail.h"

#include "Components/KitAnimated.h"
#include "Components/KitPaint.h"
#include "Pages/RailDragBlocker.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <utility>

namespace tessary {

StyleRail::StyleRail(FrameTicker& ticker, QStringList labels, int index,
    std::function<void(std::optional<int>)> onPreview, std::function<void(int)> onSelect, Metrics metrics,
    QWidget* parent)
    : QWidget(parent)
    , labels_(std::move(labels))
    , index_(index)
    , onPreview_(std::move(onPreview))
    , onSelect_(std::move(onSelect))
    , metrics_(metrics)
    , knobFraction_(ticker, 0)
    , trackRow_(new RailDragBlocker(this))
{
    knobFraction_.set(geometry().fractionOf(index_));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(trackRow_, &RailDragBlocker::pressed, this, &StyleRail::dragTo);
    connect(trackRow_, &RailDragBlocker::moved, this, &StyleRail::dragTo);
    connect(trackRow_, &RailDragBlocker::released, this, &StyleRail::endDrag);
    KitAnimated::repaintOnFrames(ticker, this, [this] { update(); });
}

const Animation& StyleRail::snap()
{
    static const Animation curve = Animation::timingCurve(0.34, 1.18, 0.64, 1, 0.22);
    return curve;
}

void StyleRail::setLabels(QStringList labels)
{
    labels_ = std::move(labels);
    if (!dragFraction_) {
        knobFraction_.set(geometry().fractionOf(index_));
    }
    update();
}

void StyleRail::setIndex(int index)
{
    index_ = index;
    if (!dragFraction_) {
        knobFraction_.animateTo(geometry().fractionOf(index_), snap());
    }
    update();
}

StyleRailGeometry StyleRail::geometry() const
{
    return { static_cast<int>(labels_.size()), metrics_.knob, width() - trailingPadding };
}

double StyleRail::knobCentre() const
{
    StyleRailGeometry rail = geometry();
    return rail.half() + rail.usable() * knobFraction_.value();
}

QColor StyleRail::knobFill() const
{
    return shownStop() == 0 ? Theme::card() : Theme::yellow();
}

bool StyleRail::dotVisible(int stop) const
{
    StyleRailGeometry rail = geometry();
    return !rail.dotHidden(stop, rail.knobX(dragFraction_, index_));
}

QRectF StyleRail::labelFrame(int stop) const
{
    double height = QFontMetricsF(labelFont(stop == shownStop())).height();
    double centreY = metrics_.knob + metrics_.labelGap + labelRowHeight / 2;
    return { geometry().stopX(stop) - labelFrameWidth / 2, centreY - height / 2, labelFrameWidth, height };
}

QRectF StyleRail::labelTextRect(int stop) const
{
    QRectF frame = labelFrame(stop);
    double textWidth = QFontMetricsF(labelFont(stop == shownStop())).horizontalAdvance(labels_[stop]);
    QRectF text(frame.center().x() - textWidth / 2, frame.top(), textWidth, frame.height());
    if (text.left() < 0) {
        text.moveLeft(0);
    } else if (text.right() > width()) {
        text.moveRight(width());
    }
    return text;
}

QSize StyleRail::sizeHint() const
{
    return { 320, minimumSizeHint().height() };
}

QSize StyleRail::minimumSizeHint() const
{
    return { static_cast<int>(metrics_.knob + trailingPadding),
        static_cast<int>(std::ceil(metrics_.knob + metrics_.labelGap + labelRowHeight)) };
}

void StyleRail::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    trackRow_->setGeometry(
        0, 0, static_cast<int>(width() - trailingPadding), static_cast<int>(metrics_.knob));
}

void StyleRail::dragTo(double x)
{
    StyleRailGeometry rail = geometry();
    dragFraction_ = rail.fractionAt(x);
    knobFraction_.set(*dragFraction_);
    int stop = rail.stopAtX(x);
    update();
    if (previewStop_ != stop) {
        previewStop_ = stop;
        onPreview_(stop);
    }
}

void StyleRail::endDrag(double x)
{
    dragFraction_.reset();
    previewStop_.reset();
    // From the release point back to the committed stop, or on to the one the owner commits next.
    knobFraction_.animateTo(geometry().fractionOf(index_), snap());
    update();
    onPreview_(std::nullopt);
    onSelect_(geometry().stopAtX(x));
}

std::optional<int> StyleRail::labelAt(QPointF at) const
{
    // Later labels lie over earlier ones where narrow frames overlap.
    for (int stop = geometry().stops() - 1; stop >= 0; --stop) {
        if (stop < labels_.size() && labelFrame(stop).contains(at)) {
            return stop;
        }
    }
    return std::nullopt;
}

void StyleRail::mousePressEvent(QMouseEvent* event)
{
    pressedLabel_ = event->button() == Qt::LeftButton ? labelAt(event->position()) : std::nullopt;
    if (pressedLabel_) {
        event->accept();
    } else {
        // Outside the labels the rail is page background.
        event->ignore();
    }
}

void StyleRail::mouseReleaseEvent(QMouseEvent* event)
{
    std::optional<int> pressed = std::exchange(pressedLabel_, std::nullopt);
    if (!pressed || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    if (labelAt(event->position()) == pressed) {
        onSelect_(*pressed);
    }
}

QFont StyleRail::labelFont(bool shown) const
{
    return Typography::font(
        Typography::Family::inter, 11.5, shown ? Typography::bold : Typography::regular, 0.2);
}

void StyleRail::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintTrack(painter);
    paintKnob(painter);
    paintLabels(painter);
}

void StyleRail::paintTrack(QPainter& painter) const
{
    StyleRailGeometry rail = geometry();
    QRectF track(0, (metrics_.knob - metrics_.trackH) / 2, rail.width, metrics_.trackH);
    KitPaint::plaque(painter, track, KitPaint::capsuleRadius(track), Theme::alt(), Theme::ink(), 1.5);
    QColor dot = Theme::ink();
    dot.setAlphaF(0.35F);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dot);
    for (int stop = 0; stop < rail.stops(); ++stop) {
        if (dotVisible(stop)) {
            painter.drawEllipse(QPointF(rail.stopX(stop), metrics_.knob / 2), 2, 2);
        }
    }
}

void StyleRail::paintKnob(QPainter& painter) const
{
    double side = metrics_.knob;
    QRectF knob(knobCentre() - side / 2, 0, side, side);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::ink());
    painter.drawEllipse(knob.translated(2, 2));
    painter.setBrush(knobFill());
    painter.drawEllipse(knob);
    painter.setPen(QPen(Theme::ink(), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(knob.adjusted(0.75, 0.75, -0.75, -0.75));
}

void StyleRail::paintLabels(QPainter& painter) const
{
    int shown = shownStop();
    for (int stop = 0; stop < labels_.size() && stop < geometry().stops(); ++stop) {
        bool isShown = stop == shown;
        painter.setFont(labelFont(isShown));
        painter.setPen(isShown ? Theme::ink() : Theme::muted());
        painter.drawText(labelTextRect(stop), Qt::AlignCenter | Qt::TextDontClip, labels_[stop]);
    }
}

} // namespace tessary
