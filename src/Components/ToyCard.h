#pragma once

#include "Components/KitContainer.h"
#include "Components/KitDecoration.h"

#include <QMargins>

class QVBoxLayout;

namespace tessary {

// The outlined card that groups a page's content: as wide as offered, a 2-pixel ink outline, a pale hard
// shadow, and `margin` pixels of space below it (outside the shadow).
class ToyCard : public KitContainer, public KitDecoration {
    Q_OBJECT

public:
    static QMargins defaultPadding();
    static constexpr int defaultMargin = 16;

    explicit ToyCard(
        QMargins padding = defaultPadding(), int margin = defaultMargin, QWidget* parent = nullptr);

    // Appends a widget below the content so far.
    void addContent(QWidget* content);
    // The card's frame, without the space below it.
    QRectF cardRect() const;
    int margin() const { return margin_; }

    void paintDecoration(QPainter& painter) const override;
    QRectF decorationRect() const override;

protected:
    bool paintsOwnBackground() const override { return true; }
    void paintBackground(QPainter& painter) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* layout_;
    int margin_;
};

} // namespace tessary
