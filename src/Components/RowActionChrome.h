#pragma once

#include "Components/KitDecoration.h"
#include "Theme/AnimatedValue.h"
#include "Theme/Animation.h"

#include <QAbstractButton>
#include <QColor>

#include <functional>
#include <optional>

namespace tessary {

// The look the action buttons of a dictation row share: a 29-pixel-high outlined plaque whose fill and
// border follow the pointer and which sinks half a pixel right and down while pressed. Without a fixed width
// the button hugs its label plus padding. An active fill replaces the hover fill. The plaque is the
// decoration its container paints; the whole rectangle takes clicks.
class RowActionChrome : public QAbstractButton, public KitDecoration {
    Q_OBJECT

public:
    bool isHovering() const { return hovering_; }
    double displacement() const { return shift_.value(); }
    const std::optional<QColor>& activeFill() const { return activeFill_; }

    // The colours drawn now, as the animations stand.
    QColor fillColor() const;
    QColor borderColor() const;
    QColor labelColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    void paintDecoration(QPainter& painter) const override;
    QRectF decorationRect() const override { return QRectF(rect()).adjusted(-1, -1, 2, 2); }

protected:
    RowActionChrome(FrameTicker& ticker, std::optional<double> width, const Animation& hoverAnimation,
        std::function<void()> action, QWidget* parent);

    // Changes the active fill, moving to it by the hover animation, or at once when not `animated`.
    void setActiveFill(std::optional<QColor> fill, bool animated = true);
    // The width of the label drawn inside the plaque.
    virtual double labelWidth() const = 0;
    virtual void paintLabel(QPainter& painter, const QRectF& plaque, const QColor& color) const = 0;

    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void hoverTo(bool hovering);

    std::optional<double> width_;
    Animation hoverAnimation_;
    bool hovering_ = false;
    std::optional<QColor> activeFill_;
    // The last active colour, kept while the fill fades out of it.
    QColor activeColor_;
    AnimatedValue<double> hover_;
    AnimatedValue<double> active_;
    AnimatedValue<double> shift_;
};

} // namespace tessary
