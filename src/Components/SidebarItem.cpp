#include "Components/SidebarItem.h"

#include "App/AppState.h"
#include "App/L10n.h"
#include "Components/KitAnimated.h"
#include "Theme/ContinuousRoundedRect.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"
#include "Theme/Typography.h"
#include "Theme/WMIconView.h"

#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace tessary {

namespace {

using M = Theme::Metrics;

constexpr int sidebarItemSemibold = 600;
constexpr double shadowOffset = 2.5;

QFont sidebarItemFont(bool selected)
{
    return Typography::font(
        Typography::Family::inter, M::sitemLabel, selected ? Typography::bold : sidebarItemSemibold, 0.2);
}

QColor sidebarItemMix(const QColor& from, const QColor& to, double amount)
{
    auto mix = [amount](double a, double b) { return a + (b - a) * amount; };
    return QColor::fromRgbF(static_cast<float>(mix(from.redF(), to.redF())),
        static_cast<float>(mix(from.greenF(), to.greenF())),
        static_cast<float>(mix(from.blueF(), to.blueF())),
        static_cast<float>(mix(from.alphaF(), to.alphaF())));
}

} // namespace

SidebarItem::SidebarItem(FrameTicker& ticker, AppState& state, Pane pane, QWidget* parent)
    : QAbstractButton(parent)
    , state_(state)
    , pane_(pane)
    , hover_(ticker, 0.0)
{
    setCheckable(true);
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QString::fromUtf8(title(pane).data(), static_cast<qsizetype>(title(pane).size())));
    connect(this, &QAbstractButton::clicked, this, [this] { state_.setPane(pane_); });
    connect(&state, &AppState::paneChanged, this, &SidebarItem::refresh);
    connect(&state, &AppState::appLanguageChanged, this, &SidebarItem::refresh);
    KitAnimated::repaintOnFrames(ticker, this, [this] { update(); });
    refresh();
}

bool SidebarItem::isSelected() const
{
    return state_.pane() == pane_;
}

void SidebarItem::setCollapse(double progress)
{
    bool wasCollapsed = collapse_ >= 0.5;
    collapse_ = progress;
    if (wasCollapsed != (collapse_ >= 0.5)) {
        refresh();
    }
    update();
}

double SidebarItem::rowWidth() const
{
    return expandedBoxWidth + (M::sitemCollapsedBox - expandedBoxWidth) * collapse_;
}

QString SidebarItem::shownTitle() const
{
    return QString::fromStdString(L10n::t(title(pane_), state_.appLanguage()));
}

QSize SidebarItem::sizeHint() const
{
    return { static_cast<int>(expandedBoxWidth), static_cast<int>(M::sitemHeight) };
}

void SidebarItem::refresh()
{
    setChecked(isSelected());
    // The tooltip speaks English, like the accessibility label; it is shown only while collapsed.
    setToolTip(collapse_ >= 0.5 ? accessibleName() : QString());
    update();
}

void SidebarItem::paintBox(QPainter& painter, double width, double opacity) const
{
    if (opacity <= 0) {
        return;
    }
    painter.save();
    painter.setOpacity(opacity);
    QRectF box(0, 0, width, M::sitemHeight);
    QPainterPath shape = ContinuousRoundedRect { box, M::sitemRadius }.path();
    bool selected = isSelected();
    double fill = selected ? 1.0 : hover_.value();
    if (fill > 0) {
        painter.fillPath(shape, sidebarItemMix(QColor(0, 0, 0, 0), Theme::card(), fill));
    }
    if (selected) {
        QRectF inner = box.adjusted(0.75, 0.75, -0.75, -0.75);
        painter.setPen(QPen(Theme::ink(), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(ContinuousRoundedRect { inner, M::sitemRadius - 0.75 }.path());
    }
    painter.restore();
}

void SidebarItem::paintShadow(QPainter& painter) const
{
    if (!isSelected()) {
        return;
    }
    painter.save();
    for (auto [width, opacity] :
        { std::pair { expandedBoxWidth, 1 - collapse_ }, std::pair { M::sitemCollapsedBox, collapse_ } }) {
        if (opacity > 0) {
            painter.setOpacity(opacity);
            QRectF box(shadowOffset, shadowOffset, width, M::sitemHeight);
            painter.fillPath(ContinuousRoundedRect { box, M::sitemRadius }.path(), Theme::ink());
        }
    }
    painter.restore();
}

void SidebarItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintBox(painter, expandedBoxWidth, 1 - collapse_);
    paintBox(painter, M::sitemCollapsedBox, collapse_);
    double iconTop = (M::sitemHeight - M::sitemIcon) / 2;
    WMIconView { tessary::icon(pane_), M::sitemIcon, Theme::ink() }.paint(painter, { M::sitemPadH, iconTop });
    if (collapse_ < 1) {
        painter.setOpacity(1 - collapse_);
        painter.setFont(sidebarItemFont(isSelected()));
        painter.setPen(Theme::ink());
        QRectF text(M::sitemPadH + M::sitemIcon + M::sitemGap, 0, width(), M::sitemHeight);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownTitle());
    }
}

bool SidebarItem::hitButton(const QPoint& pos) const
{
    return pos.x() >= 0 && pos.x() < rowWidth() && pos.y() >= 0 && pos.y() < height();
}

void SidebarItem::nextCheckState()
{
    // The check mark mirrors the current page; a click only asks for the page.
}

void SidebarItem::enterEvent(QEnterEvent* event)
{
    setHovering(hitButton(event->position().toPoint()));
    QAbstractButton::enterEvent(event);
}

void SidebarItem::leaveEvent(QEvent* event)
{
    setHovering(false);
    QAbstractButton::leaveEvent(event);
}

void SidebarItem::mouseMoveEvent(QMouseEvent* event)
{
    setHovering(hitButton(event->position().toPoint()));
    QAbstractButton::mouseMoveEvent(event);
}

void SidebarItem::setHovering(bool hovering)
{
    if (hovering == hovering_) {
        return;
    }
    hovering_ = hovering;
    hover_.animateTo(hovering ? 1 : 0, Theme::hover());
    update();
}

} // namespace tessary
