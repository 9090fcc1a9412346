#include "Onboarding/LaunchTipCard.h"

#include "Components/KitPaint.h"
#include "Onboarding/LaunchTipDemo.h"
#include "Theme/HardShadow.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace tessary {

namespace {

constexpr double ringWidth = 2.5;
constexpr double dotsHeight = 4;
constexpr double dotGap = 5;
constexpr double currentDotWidth = 23;
constexpr double otherDotWidth = 8;

QColor accentAt(double alpha)
{
    QColor color = Theme::accent();
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

} // namespace

LaunchTipCard::LaunchTipCard(const QString& title, LaunchTipDemo* demo, int dot, QWidget* parent)
    : KitContainer(parent)
    , title_(new QLabel(title, this))
    , demo_(demo)
    , ringSpace_(new QWidget(this))
    , dots_(new QWidget(this))
    , dot_(dot)
{
    setFixedHeight(cardHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(0);

    title_->setFont(Typography::font(Typography::Family::bricolage, 23, Typography::heavy, 0.75));
    title_->setWordWrap(true);
    QPalette palette = title_->palette();
    palette.setColor(QPalette::WindowText, Theme::ink());
    title_->setPalette(palette);
    // At most two lines.
    title_->setMaximumHeight(2 * title_->fontMetrics().lineSpacing() + 2);
    title_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ringSpace_->setFixedSize(ringSide, ringSide);
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->setContentsMargins(0, 0, 0, 16);
    header->addWidget(title_, 1, Qt::AlignTop);
    header->addWidget(ringSpace_, 0, Qt::AlignTop);
    column->addLayout(header);
    column->addStretch(1);

    demo_->setParent(this);
    // The history card may take a few points more, from the slack above the demo.
    demo_->setMinimumHeight(LaunchTipDemo::demoHeight);
    demo_->setAttribute(Qt::WA_TransparentForMouseEvents);
    demo_->setEnabled(false);
    demo_->setAccessibleName(QStringLiteral("Animated example: ") + title);
    column->addWidget(demo_);
    column->addSpacing(16);
    dots_->setFixedHeight(static_cast<int>(dotsHeight));
    column->addWidget(dots_);
}

void LaunchTipCard::setRingRemaining(double remaining)
{
    remaining = std::max(remaining, 0.0);
    if (remaining != ringRemaining_) {
        ringRemaining_ = remaining;
        update(ringRect().toAlignedRect().adjusted(-2, -2, 2, 2));
    }
}

QRectF LaunchTipCard::ringRect() const
{
    return QRectF(ringSpace_->geometry());
}

QRectF LaunchTipCard::dotRect(int index) const
{
    const QRectF row(dots_->geometry());
    double x = row.left();
    for (int i = 0; i < index; ++i) {
        x += (i == dot_ ? currentDotWidth : otherDotWidth) + dotGap;
    }
    return QRectF(x, row.top(), index == dot_ ? currentDotWidth : otherDotWidth, dotsHeight);
}

QRectF LaunchTipCard::decorationRect() const
{
    return QRectF(rect()).adjusted(0, 0, shadowOffset, shadowOffset);
}

void LaunchTipCard::paintDecoration(QPainter& painter) const
{
    HardShadow::uniform(shadowOffset, Theme::ink(), radius).paint(painter, QRectF(rect()));
}

void LaunchTipCard::paintBackground(QPainter& painter)
{
    KitPaint::fill(painter, QRectF(rect()), radius, Theme::card());
}

void LaunchTipCard::paintEvent(QPaintEvent* event)
{
    KitContainer::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    KitPaint::outline(painter, QRectF(rect()), radius, Theme::ink(), 2);

    // The countdown ring: a faint full circle under the arc still left, starting at the top.
    const QRectF ring = ringRect().adjusted(ringWidth / 2, ringWidth / 2, -ringWidth / 2, -ringWidth / 2);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(accentAt(0.15), ringWidth));
    painter.drawEllipse(ring);
    if (ringRemaining_ > 0) {
        painter.setPen(QPen(Theme::accent(), ringWidth, Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(ring, 90 * 16, -static_cast<int>(std::lround(ringRemaining_ * 360 * 16)));
    }

    painter.setPen(Qt::NoPen);
    for (int i = 0; i < tipCount; ++i) {
        const QRectF dot = dotRect(i);
        painter.setBrush(i == dot_ ? Theme::accent() : accentAt(0.16));
        painter.drawRoundedRect(dot, dotsHeight / 2, dotsHeight / 2);
    }
}

} // namespace tessary
