#include "Pages/StyleBanner.h"

#include "Components/KitPaint.h"
#include "Components/KitText.h"
#include "Components/ToyButton.h"
#include "Theme/HardShadow.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"
#include "Theme/Typography.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace tessary {

namespace {

constexpr int styleBannerTrailing = 4;

QColor styleBannerBodyColour()
{
    QColor colour = Theme::ink();
    colour.setAlphaF(0.7F);
    return colour;
}

} // namespace

StyleBanner::StyleBanner(FrameTicker& ticker, QString title, QString body, QString button,
    std::function<void()> action, QWidget* parent)
    : KitContainer(parent)
    , title_(new KitText(std::move(title),
          Typography::font(Typography::Family::inter, 12.5, Typography::bold, 0.2), Theme::ink(),
          KitText::Lines::wrap))
    , body_(new KitText(std::move(body),
          Typography::font(Typography::Family::inter, 11.5, Typography::regular, 0.2),
          styleBannerBodyColour(), KitText::Lines::wrap))
    , button_(new ToyButton(ticker, button, ToyButtonKind::lite))
{
    auto* row = new QHBoxLayout(this);
    int padV = static_cast<int>(Theme::s12);
    int padH = static_cast<int>(Theme::s16);
    int shadow = static_cast<int>(Theme::Metrics::btnShadow);
    row->setContentsMargins(padH, padV, padH + styleBannerTrailing, padV + shadow);
    row->setSpacing(static_cast<int>(Theme::s12));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(static_cast<int>(Theme::Metrics::srowSubGap));
    texts->addWidget(title_);
    texts->addWidget(body_);
    row->addLayout(texts, 1);
    row->addSpacing(static_cast<int>(Theme::s8) - row->spacing());
    row->addWidget(button_, 0, Qt::AlignVCenter);
    connect(button_, &ToyButton::clicked, this, [action = std::move(action)] { action(); });
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void StyleBanner::setTitle(QString title)
{
    title_->setText(std::move(title));
}

QRectF StyleBanner::bannerRect() const
{
    return QRectF(rect()).adjusted(0, 0, -styleBannerTrailing, -Theme::Metrics::btnShadow);
}

void StyleBanner::paintBackground(QPainter& painter)
{
    QRectF banner = bannerRect();
    HardShadow::uniform(Theme::Metrics::btnShadow, Theme::ink(), Theme::Metrics::cardRadius)
        .paint(painter, banner);
    KitPaint::fill(painter, banner, Theme::Metrics::cardRadius, Theme::yellow());
}

void StyleBanner::paintEvent(QPaintEvent* event)
{
    KitContainer::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    KitPaint::outline(painter, bannerRect(), Theme::Metrics::cardRadius, Theme::ink(), 2);
}

} // namespace tessary
