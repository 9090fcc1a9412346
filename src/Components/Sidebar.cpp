#include "Components/Sidebar.h"

#include "App/AppState.h"
#include "App/L10n.h"
#include "Components/KitAnimated.h"
#include "Components/SidebarItem.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"
#include "Theme/Typography.h"
#include "Theme/WMMark.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace tessary {

namespace {

using M = Theme::Metrics;

// The rows in sidebar order, group by group; the last group is the footer.
constexpr std::array<Pane, 4> sidebarFirstGroup { Pane::home, Pane::dictation, Pane::models,
    Pane::transcribe };
constexpr std::array<Pane, 3> sidebarLibraryGroup { Pane::vocabulary, Pane::replacements, Pane::history };
constexpr std::array<Pane, 3> sidebarTuneGroup { Pane::style, Pane::apps, Pane::advanced };
constexpr std::array<Pane, 2> sidebarFootGroup { Pane::updates, Pane::reportBug };
constexpr std::array<const char*, 2> sidebarCaptions { "LIBRARY", "TUNE" };

constexpr double sidebarBrandHeight = M::brandMark + M::brandPadTop + M::brandPadBottom;
constexpr double sidebarRuleHeight = 1.5;
constexpr double sidebarFootHeight
    = sidebarRuleHeight + M::footPadTop + 2 * M::sitemHeight + M::footPadBottom;

} // namespace

Sidebar::Sidebar(FrameTicker& ticker, AppState& state, QWidget* parent)
    : WindowDragArea(parent)
    , state_(state)
    , collapse_(ticker, state.sidebarCollapsed() ? 1.0 : 0.0)
{
    auto addRows = [&](auto panes) {
        for (Pane pane : panes) {
            items_.push_back(new SidebarItem(ticker, state, pane, this));
        }
    };
    addRows(sidebarFirstGroup);
    addRows(sidebarLibraryGroup);
    addRows(sidebarTuneGroup);
    addRows(sidebarFootGroup);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    connect(&state, &AppState::sidebarCollapsedChanged, this, [this] {
        collapse_.animateTo(state_.sidebarCollapsed() ? 1.0 : 0.0, collapseAnimation());
        follow();
    });
    connect(&state, &AppState::appLanguageChanged, this, qOverload<>(&QWidget::update));
    // The selected row's shadow lies on the sidebar, behind the row.
    connect(&state, &AppState::paneChanged, this, qOverload<>(&QWidget::update));
    KitAnimated::repaintOnFrames(ticker, this, [this] { follow(); });
    follow();
}

const Animation& Sidebar::collapseAnimation()
{
    static const Animation animation = Animation::timingCurve(0.4, 0, 0.2, 1, collapseDuration);
    return animation;
}

double Sidebar::currentWidth() const
{
    return Theme::sidebarWidth + (Theme::sidebarCollapsedWidth - Theme::sidebarWidth) * collapse();
}

SidebarItem& Sidebar::item(Pane pane) const
{
    return **std::find_if(
        items_.begin(), items_.end(), [pane](SidebarItem* row) { return row->pane() == pane; });
}

QSize Sidebar::sizeHint() const
{
    return { static_cast<int>(std::round(currentWidth())), 0 };
}

void Sidebar::follow()
{
    int width = static_cast<int>(std::round(currentWidth()));
    if (this->width() != width || minimumWidth() != width) {
        setFixedWidth(width);
    }
    double progress = collapse();
    for (SidebarItem* row : items_) {
        row->setCollapse(progress);
    }
    update();
}

void Sidebar::resizeEvent(QResizeEvent* event)
{
    WindowDragArea::resizeEvent(event);
    layoutRows();
}

void Sidebar::layoutRows()
{
    const double gap = M::sidebarColumnGap;
    double y = M::sidebarPadTop + sidebarBrandHeight + gap;
    std::size_t index = 0;
    auto placeRows = [&](std::size_t count) {
        for (std::size_t end = index + count; index < end; ++index) {
            items_[index]->setGeometry(static_cast<int>(M::sidebarPadH), static_cast<int>(std::round(y)),
                static_cast<int>(SidebarItem::expandedBoxWidth), static_cast<int>(M::sitemHeight));
            y += M::sitemHeight + gap;
        }
    };
    captionTops_.clear();
    placeRows(sidebarFirstGroup.size());
    captionTops_.push_back(y);
    y += M::groupSlotH + gap;
    placeRows(sidebarLibraryGroup.size());
    captionTops_.push_back(y);
    y += M::groupSlotH + gap;
    placeRows(sidebarTuneGroup.size());
    // The flexible space between the groups and the footer never shrinks below nothing, so on a short
    // window the footer follows the groups and the clip cuts it.
    double contentEnd = y + gap;
    footTop_ = std::max(contentEnd, height() - M::sidebarPadBottom - sidebarFootHeight);
    y = footTop_ + sidebarRuleHeight + M::footPadTop;
    for (; index < items_.size(); ++index) {
        items_[index]->setGeometry(static_cast<int>(M::sidebarPadH), static_cast<int>(std::round(y)),
            static_cast<int>(SidebarItem::expandedBoxWidth), static_cast<int>(M::sitemHeight));
        y += M::sitemHeight;
    }
    update();
}

void Sidebar::paintBrand(QPainter& painter, double opacity) const
{
    QPointF origin(M::sidebarPadH + M::brandPadH, M::sidebarPadTop + M::brandPadTop);
    WMMark { M::brandMark }.paint(painter, origin);
    if (opacity <= 0) {
        return;
    }
    painter.save();
    painter.setOpacity(opacity);
    painter.setFont(
        Typography::font(Typography::Family::bricolage, M::brandWordmark, Typography::heavy, 0.8));
    painter.setPen(Theme::ink());
    QRectF text(origin.x() + M::brandMark + M::brandGap, origin.y(), 400, M::brandMark);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QStringLiteral("Tessary"));
    painter.restore();
}

void Sidebar::paintGroupSlot(QPainter& painter, double top, const char* key, double collapse) const
{
    double centre = top + M::groupSlotH / 2;
    if (collapse < 1) {
        painter.save();
        painter.setOpacity(1 - collapse);
        painter.setFont(Typography::font(Typography::Family::inter, 9.5, Typography::bold));
        painter.setPen(Theme::groupLabel());
        QRectF text(M::sidebarPadH + M::groupH, top, 300, M::groupSlotH);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            QString::fromStdString(L10n::t(key, state_.appLanguage())));
        painter.restore();
    }
    if (collapse > 0) {
        painter.save();
        painter.setOpacity(collapse);
        double ruleWidth = Theme::sidebarCollapsedWidth - 2 * M::sidebarPadH - 4;
        painter.fillRect(
            QRectF(M::sidebarPadH + 2, centre - sidebarRuleHeight / 2, ruleWidth, sidebarRuleHeight),
            Theme::line());
        painter.restore();
    }
}

void Sidebar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Theme::alt());
    double progress = collapse();
    paintBrand(painter, 1 - progress);
    for (std::size_t i = 0; i < captionTops_.size(); ++i) {
        paintGroupSlot(painter, captionTops_[i], sidebarCaptions[i], progress);
    }
    painter.fillRect(
        QRectF(M::sidebarPadH, footTop_, Theme::sidebarWidth - 2 * M::sidebarPadH, sidebarRuleHeight),
        Theme::line());
    for (const SidebarItem* row : items_) {
        painter.save();
        painter.translate(row->pos());
        row->paintShadow(painter);
        painter.restore();
    }
}

} // namespace tessary
