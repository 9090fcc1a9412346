#include "Components/ToastView.h"

#include "Components/KitPaint.h"
#include "Theme/HardShadow.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tessary {

namespace {

QFont toastFont()
{
    return Typography::font(Typography::Family::inter, 13, Typography::bold, 0.2);
}

} // namespace

ToastView::ToastView(QString message, QWidget* parent)
    : QWidget(parent)
    , message_(std::move(message))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ToastView::setMessage(QString message)
{
    message_ = std::move(message);
    updateGeometry();
    KitDecoration::refresh(*this);
    update();
}

void ToastView::setPresence(double presence)
{
    double opacity = std::clamp(presence, 0.0, 1.0);
    if (opacity == opacity_) {
        return;
    }
    opacity_ = opacity;
    KitDecoration::refresh(*this);
    update();
}

QSize ToastView::sizeHint() const
{
    QFontMetricsF metrics(toastFont());
    return { static_cast<int>(std::ceil(metrics.horizontalAdvance(message_) + 40)),
        static_cast<int>(std::ceil(metrics.height() + 20)) };
}

QRectF ToastView::decorationRect() const
{
    return QRectF(rect()).adjusted(0, 0, shadowOffset, shadowOffset);
}

void ToastView::paintDecoration(QPainter& painter) const
{
    painter.save();
    painter.setOpacity(opacity_);
    HardShadow::uniform(shadowOffset, Theme::ink(), radius).paint(painter, QRectF(rect()));
    painter.restore();
}

void ToastView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity_);
    QRectF frame(rect());
    KitPaint::plaque(painter, frame, radius, Theme::ink(), Theme::ink(), 2);
    painter.setFont(toastFont());
    painter.setPen(Theme::card());
    painter.drawText(frame, Qt::AlignCenter, message_);
}

} // namespace tessary
