#include "Pages/ReplacementRowView.h"

#include "Components/Binding.h"
#include "Components/IconButton.h"
#include "Components/WMToggle.h"
#include "Pages/LibraryRowDivider.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"
#include "Theme/Typography.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tessary {

namespace {

QFont replacementTriggerFont()
{
    return Typography::font(Typography::Family::inter, 13.5, Typography::bold, 0.2);
}

QFont replacementArrowFont()
{
    return Typography::font(Typography::Family::inter, 13, Typography::regular);
}

QFont replacementExpansionFont()
{
    return Typography::font(Typography::Family::inter, 12.5, Typography::regular, 0.2);
}

const QString& replacementArrow()
{
    static const QString arrow = QStringLiteral("\u2192");
    return arrow;
}

double replacementAdvance(const QFont& font, const QString& text)
{
    return std::ceil(QFontMetricsF(font).horizontalAdvance(text));
}

} // namespace

ReplacementRowView::ReplacementRowView(
    FrameTicker& ticker, std::function<void()> onToggle, std::function<void()> onDelete, QWidget* parent)
    : KitContainer(parent)
    , toggle_(new WMToggle(ticker,
          Binding<bool> { [this] { return row_.enabled; },
              [onToggle = std::move(onToggle)](bool) { onToggle(); },
              [this](QObject* context, std::function<void()> changed) {
                  return connect(this, &ReplacementRowView::enabledChanged, context, std::move(changed));
              } },
          {}, this))
    , remove_(new IconButton(ticker, 26, std::move(onDelete), QStringLiteral("\u2715"), this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ReplacementRowView::setRow(const ReplacementRow& row, bool isLast)
{
    bool toggled = row.enabled != row_.enabled;
    row_ = row;
    isLast_ = isLast;
    if (toggled) {
        Q_EMIT enabledChanged();
    }
    update();
}

QString ReplacementRowView::shownTrigger() const
{
    return QFontMetricsF(replacementTriggerFont())
        .elidedText(QString::fromStdString(row_.trigger), Qt::ElideRight, textWidths().trigger);
}

QString ReplacementRowView::shownExpansion() const
{
    return QFontMetricsF(replacementExpansionFont())
        .elidedText(QString::fromStdString(row_.expansion), Qt::ElideMiddle, textWidths().expansion);
}

QSize ReplacementRowView::sizeHint() const
{
    using M = Theme::Metrics;
    double texts = replacementAdvance(replacementTriggerFont(), QString::fromStdString(row_.trigger))
        + replacementAdvance(replacementExpansionFont(), QString::fromStdString(row_.expansion));
    double height = std::max(
        { QFontMetricsF(replacementTriggerFont()).height(), static_cast<double>(toggle_->sizeHint().height()),
            static_cast<double>(remove_->sizeHint().height()) });
    return { static_cast<int>(texts + controlsWidth()),
        static_cast<int>(std::ceil(height + 2 * M::vrowPadV)) };
}

QSize ReplacementRowView::minimumSizeHint() const
{
    return { static_cast<int>(controlsWidth()), sizeHint().height() };
}

// Everything but the two texts: the arrow, the spacer, the switch, the button and the gaps between them.
double ReplacementRowView::controlsWidth() const
{
    using M = Theme::Metrics;
    return replacementAdvance(replacementArrowFont(), replacementArrow()) + Theme::s8
        + toggle_->sizeHint().width() + remove_->sizeHint().width() + 5 * M::vrowGap;
}

ReplacementRowView::Widths ReplacementRowView::textWidths() const
{
    double room = std::max(0.0, width() - controlsWidth());
    double trigger = replacementAdvance(replacementTriggerFont(), QString::fromStdString(row_.trigger));
    double expansion = replacementAdvance(replacementExpansionFont(), QString::fromStdString(row_.expansion));
    double triggerWidth = std::min(trigger, room);
    return { triggerWidth, std::min(expansion, room - triggerWidth) };
}

void ReplacementRowView::placeControls()
{
    QSize button = remove_->sizeHint();
    QSize toggle = toggle_->sizeHint();
    int right = width();
    remove_->setGeometry(
        right - button.width(), (height() - button.height()) / 2, button.width(), button.height());
    right -= button.width() + static_cast<int>(Theme::Metrics::vrowGap);
    toggle_->setGeometry(
        right - toggle.width(), (height() - toggle.height()) / 2, toggle.width(), toggle.height());
}

void ReplacementRowView::resizeEvent(QResizeEvent* event)
{
    KitContainer::resizeEvent(event);
    placeControls();
}

void ReplacementRowView::paintEvent(QPaintEvent* event)
{
    KitContainer::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    Widths widths = textWidths();
    double centre = height() / 2.0;
    auto baseline = [centre](const QFont& font) {
        QFontMetricsF metrics(font);
        return centre + (metrics.ascent() - metrics.descent()) / 2;
    };
    double x = 0;
    painter.setFont(replacementTriggerFont());
    painter.setPen(Theme::ink());
    painter.drawText(QPointF(x, baseline(replacementTriggerFont())), shownTrigger());
    x += widths.trigger + Theme::Metrics::vrowGap;
    painter.setFont(replacementArrowFont());
    painter.setPen(Theme::muted());
    painter.drawText(QPointF(x, baseline(replacementArrowFont())), replacementArrow());
    x += replacementAdvance(replacementArrowFont(), replacementArrow()) + Theme::Metrics::vrowGap;
    painter.setFont(replacementExpansionFont());
    painter.drawText(QPointF(x, baseline(replacementExpansionFont())), shownExpansion());
    if (!isLast_) {
        LibraryRowDivider::paint(painter, *this);
    }
}

} // namespace tessary
