#pragma once

#include "App/MoreMenuItem.h"
#include "Theme/AnimatedValue.h"

#include <QAbstractButton>

#include <functional>

namespace tessary {

// One row of the pop-up menu: its label (in the bad colour when destructive) on a highlight that follows
// the pointer. A click dismisses the menu, then runs the row's own copy of the action.
class MoreMenuRow : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int padV = 7;
    static constexpr int padH = 10;
    static constexpr double radius = 8;

    MoreMenuRow(
        FrameTicker& ticker, MoreMenuItem item, std::function<void()> dismiss, QWidget* parent = nullptr);

    const MoreMenuItem& item() const { return item_; }
    bool isHovering() const { return hovering_; }
    double hoverAmount() const { return hover_.value(); }
    const QColor& labelColor() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void choose();
    void hoverTo(bool hovering);

    MoreMenuItem item_;
    std::function<void()> dismiss_;
    bool hovering_ = false;
    AnimatedValue<double> hover_;
};

} // namespace tessary
