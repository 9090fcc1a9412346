#pragma once

#include "Components/KitDecoration.h"

#include <QAbstractButton>

#include <functional>
#include <vector>

class QHBoxLayout;

namespace tessary {

// An outlined chip that is a button, holding the caller's content side by side. It has no hover, pressed
// or chosen look of its own: a page marks a chosen chip through its content.
class SelChip : public QAbstractButton, public KitDecoration {
    Q_OBJECT

public:
    // Content widgets become the chip's children; presses on them reach the chip.
    SelChip(std::function<void()> action, std::vector<QWidget*> content, QWidget* parent = nullptr);

    // A chip text in the chip's font and colour.
    static QWidget* text(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    void paintDecoration(QPainter& painter) const override;
    QRectF decorationRect() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* layout_;
};

} // namespace tessary
