#pragma once

#include "App/Pane.h"
#include "Theme/AnimatedValue.h"

#include <QAbstractButton>

namespace tessary {

class AppState;
class FrameTicker;

// One page's row of the sidebar: its icon and translated title on a box that is filled while hovered and
// outlined with a hard ink shadow while its page is shown. A click shows the page. Collapsed, the row is a
// 40 × 39 box with only the icon, and the English title is its tooltip.
class SidebarItem : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr double expandedBoxWidth = 188;

    SidebarItem(FrameTicker& ticker, AppState& state, Pane pane, QWidget* parent = nullptr);

    Pane pane() const { return pane_; }
    bool isSelected() const;
    bool isHovering() const { return hovering_; }
    // 0 expanded … 1 collapsed, set by the sidebar on every frame of its motion.
    void setCollapse(double progress);
    double collapse() const { return collapse_; }
    // The row's clickable width: the full box expanded, 40 collapsed.
    double rowWidth() const;
    QString shownTitle() const;
    // The selected row's hard shadow, in the row's coordinates: it reaches 2.5 pixels beyond the row's right
    // and bottom edges, so the sidebar paints it behind the row. Nothing while the row is not selected.
    void paintShadow(QPainter& painter) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void nextCheckState() override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void setHovering(bool hovering);
    void refresh();
    void paintBox(QPainter& painter, double width, double opacity) const;

    AppState& state_;
    Pane pane_;
    bool hovering_ = false;
    double collapse_ = 0;
    AnimatedValue<double> hover_;
};

} // namespace tessary
