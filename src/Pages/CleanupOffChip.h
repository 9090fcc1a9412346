#pragma once

#include "Components/KitDecoration.h"
#include "Theme/AnimatedValue.h"

#include <QAbstractButton>

#include <functional>

namespace tessary {

// The Home page's warning that cleanup is off: a small yellow-on-hover capsule "CLEANUP OFF ›" with an ink
// outline and hard shadow that runs `open` when clicked. It never wraps or truncates.
class CleanupOffChip final : public QAbstractButton, public KitDecoration {
    Q_OBJECT

public:
    static constexpr double shadowOffset = 1.5;

    CleanupOffChip(FrameTicker& ticker, std::function<void()> open, QWidget* parent = nullptr);

    bool isHovering() const { return hovering_; }
    // 0 shows the chip tint, 1 the hover yellow.
    double hoverAmount() const { return hover_.value(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    void paintDecoration(QPainter& painter) const override;
    QRectF decorationRect() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    void hoverTo(bool hovering);

    bool hovering_ = false;
    AnimatedValue<double> hover_;
};

} // namespace tessary
