#pragma once

#include "Components/KitDecoration.h"
#include "Components/ToyButtonStyle.h"
#include "Theme/AnimatedValue.h"

#include <QAbstractButton>

namespace tessary {

class WMIcon;

// The kit's text button: an outlined plaque with a hard ink shadow, optionally with a symbol before its
// title. Its plaque moves beyond its frame when pressed, so its container paints all of it.
class ToyButton : public QAbstractButton, public KitDecoration {
    Q_OBJECT

public:
    ToyButton(FrameTicker& ticker, const QString& title, ToyButtonKind kind, QWidget* parent = nullptr);

    // A symbol drawn before the title in the label colour; none by default.
    void setSymbol(const WMIcon* symbol);
    const ToyButtonStyle& style() const { return style_; }
    bool isHovering() const { return hovering_; }
    double shadowOffset() const { return shadow_.value(); }
    double displacement() const { return shift_.value(); }
    // The plaque's frame now, in the button's coordinates.
    QRectF plaqueRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    void paintDecoration(QPainter& painter) const override;
    QRectF decorationRect() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void follow(const Animation& animation);

    ToyButtonStyle style_;
    const WMIcon* symbol_ = nullptr;
    bool hovering_ = false;
    AnimatedValue<double> shadow_;
    AnimatedValue<double> shift_;
};

} // namespace tessary
