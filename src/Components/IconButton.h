#pragma once

#include "Components/IconButtonStyle.h"
#include "Components/KitDecoration.h"
#include "Theme/AnimatedValue.h"

#include <QAbstractButton>

#include <functional>
#include <optional>
#include <variant>

namespace tessary {

class WMIcon;

// A small outlined button, 29 pixels high, for a line icon or a short text. The whole rectangle is its hit
// area. Its plaque moves half a pixel when pressed, so its container paints it.
class IconButton : public QAbstractButton, public KitDecoration {
    Q_OBJECT

public:
    using Label = std::variant<QString, const WMIcon*>;

    static constexpr double glyphSize = 16;

    IconButton(FrameTicker& ticker, std::optional<double> width, std::function<void()> action, Label label,
        QWidget* parent = nullptr);

    const IconButtonStyle& style() const { return style_; }
    bool isHovering() const { return hovering_; }
    double hoverAmount() const { return hover_.value(); }
    double displacement() const { return shift_.value(); }
    double labelWidth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    void paintDecoration(QPainter& painter) const override;
    QRectF decorationRect() const override { return QRectF(rect()).adjusted(-1, -1, 2, 2); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    static QFont labelFont();
    void hoverTo(bool hovering);

    IconButtonStyle style_;
    Label label_;
    bool hovering_ = false;
    AnimatedValue<double> hover_;
    AnimatedValue<double> shift_;
};

} // namespace tessary
