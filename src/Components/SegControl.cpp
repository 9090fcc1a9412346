#include "Components/SegControl.h"

#include "Components/KitAnimated.h"
#include "Components/KitPaint.h"
#include "Components/SegmentButton.h"
#include "Theme/ContinuousRoundedRect.h"
#include "Theme/HardShadow.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"
#include "Theme/Typography.h"

#include <QPainter>

#include <cmath>

namespace tessary {

SegControl::SegControl(FrameTicker& ticker, QStringList items, Binding<int> selection,
    std::function<void(int)> onChange, QWidget* parent)
    : QWidget(parent)
    , selection_(std::move(selection))
    , onChange_(std::move(onChange))
{
    int chosen = selection_.get();
    for (int i = 0; i < items.size(); ++i) {
        auto* segment = new SegmentButton(items[i], this);
        connect(segment, &QAbstractButton::clicked, this, [this, i] { choose(i); });
        segments_.push_back(segment);
        highlights_.push_back(std::make_unique<AnimatedValue<double>>(ticker, i == chosen ? 1.0 : 0.0));
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    selection_.observe(this, [this] { showSelection(); });
    KitAnimated::repaintOnFrames(ticker, this, [this] { update(); });
    layoutSegments();
}

SegControl::~SegControl() = default;

void SegControl::choose(int index)
{
    selection_.set(index);
    showSelection();
    // The value read back: a refused write reports the selection that stands.
    if (onChange_) {
        onChange_(selection_.get());
    }
}

void SegControl::showSelection()
{
    // An index outside the items chooses no segment.
    int chosen = selection_.get();
    for (int i = 0; i < count(); ++i) {
        double target = i == chosen ? 1 : 0;
        if (highlights_[i]->target() != target) {
            highlights_[i]->animateTo(target, Theme::hover());
        }
    }
    update();
}

QSize SegControl::sizeHint() const
{
    double width = 0;
    int height = 0;
    for (const SegmentButton* segment : segments_) {
        width += segment->sizeHint().width();
        height = std::max(height, segment->sizeHint().height());
    }
    width += separatorWidth * std::max(0, count() - 1);
    return { static_cast<int>(std::ceil(width)), height };
}

void SegControl::resizeEvent(QResizeEvent*)
{
    layoutSegments();
}

void SegControl::layoutSegments()
{
    double x = 0;
    for (SegmentButton* segment : segments_) {
        int width = segment->sizeHint().width();
        segment->setGeometry(static_cast<int>(std::round(x)), 0, width, height());
        x += width + separatorWidth;
    }
}

std::vector<QRectF> SegControl::separators() const
{
    std::vector<QRectF> frames;
    double x = 0;
    for (int i = 0; i + 1 < count(); ++i) {
        x += segments_[i]->sizeHint().width();
        frames.emplace_back(x, 0, separatorWidth, height());
        x += separatorWidth;
    }
    return frames;
}

QRectF SegControl::decorationRect() const
{
    return QRectF(rect()).adjusted(0, 0, Theme::Metrics::segShadow, Theme::Metrics::segShadow);
}

void SegControl::paintDecoration(QPainter& painter) const
{
    HardShadow::uniform(Theme::Metrics::segShadow, Theme::line(), Theme::Metrics::segRadius)
        .paint(painter, QRectF(rect()));
}

void SegControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF frame(rect());
    painter.save();
    painter.setClipPath(ContinuousRoundedRect { frame, Theme::Metrics::segRadius }.path());
    painter.fillRect(frame, Theme::card());
    painter.setFont(SegmentButton::font());
    for (int i = 0; i < count(); ++i) {
        QRectF area = QRectF(segments_[i]->geometry());
        painter.fillRect(area, KitPaint::mix(Theme::card(), Theme::yellow(), highlight(i)));
        painter.setPen(Theme::ink());
        painter.drawText(area, Qt::AlignCenter, segments_[i]->text());
    }
    for (const QRectF& separator : separators()) {
        painter.fillRect(separator, Theme::ink());
    }
    painter.restore();
    KitPaint::outline(painter, frame, Theme::Metrics::segRadius, Theme::ink(), 1.5);
}

} // namespace tessary
