#include "Components/ListeningKbdChip.h"

#include "Components/KitChipText.h"
#include "Components/KitPaint.h"
#include "Theme/Animation.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"
#include "Theme/Typography.h"

#include <QFontMetricsF>
#include <QPainter>

#include <chrono>
#include <cmath>

namespace tessary {

namespace {

QFont listeningKbdChipFont()
{
    return Typography::font(Typography::Family::inter, 10.5, Typography::bold);
}

const Animation& listeningKbdChipPulse()
{
    static const Animation pulse = Animation::easeInOut(0.5).repeatForever(true);
    return pulse;
}

constexpr double listeningKbdChipRadius = 6;
constexpr double listeningKbdChipBorder = 1.5;

} // namespace

ListeningKbdChip::ListeningKbdChip(FrameTicker& ticker, std::optional<QString> preview, QWidget* parent)
    : QWidget(parent)
    , ticker_(ticker)
    , preview_(std::move(preview))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&ticker_, &FrameTicker::frame, this, [this] {
        if (pulsing_)
            update();
    });
}

ListeningKbdChip::~ListeningKbdChip()
{
    ticker_.forget(*this);
}

void ListeningKbdChip::setPreview(std::optional<QString> preview)
{
    if (preview == preview_)
        return;
    preview_ = std::move(preview);
    updateGeometry();
    update();
}

QString ListeningKbdChip::shownText() const
{
    return preview_ && !preview_->isEmpty() ? *preview_ : QStringLiteral("press a key…");
}

double ListeningKbdChip::scale() const
{
    if (!pulsing_)
        return 1.0;
    const double seconds = std::chrono::duration<double>(ticker_.clock().now() - pulseStart_).count();
    return 1.0 + (pulseScale - 1.0) * listeningKbdChipPulse().curveProgress(seconds).value;
}

QSizeF ListeningKbdChip::capSize() const
{
    return KitChipText::paddedSize(
        shownText(), listeningKbdChipFont(), Theme::Metrics::kbdPadH, Theme::Metrics::kbdPadV);
}

QSize ListeningKbdChip::sizeHint() const
{
    // Room for the largest pulse, so the chip never grows into its neighbours' space.
    const QSizeF cap = capSize();
    return { static_cast<int>(std::ceil(cap.width() * pulseScale)),
        static_cast<int>(std::ceil(cap.height() * pulseScale)) };
}

void ListeningKbdChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF cap = capSize();
    const QPointF centre = QRectF(rect()).center();
    painter.translate(centre);
    painter.scale(scale(), scale());
    const QRectF frame(QPointF(-cap.width() / 2, -cap.height() / 2), cap);
    KitPaint::plaque(
        painter, frame, listeningKbdChipRadius, Theme::yellow(), Theme::ink(), listeningKbdChipBorder);
    KitChipText::paint(painter, frame, shownText(), listeningKbdChipFont(), Theme::ink());
}

void ListeningKbdChip::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    pulsing_ = true;
    pulseStart_ = ticker_.clock().now();
    ticker_.track(*this);
}

void ListeningKbdChip::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    pulsing_ = false;
    ticker_.forget(*this);
}

} // namespace tessary
