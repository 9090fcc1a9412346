#pragma once

#include "Components/KitContainer.h"
#include "Components/KitDecoration.h"

namespace tessary {

// The outlined card of the setup pages: the content inset on all four edges, as wide as offered, on the card
// colour with a 2-pixel ink outline; raised, it stands on a hard ink shadow 4 pixels down and right.
class LaunchCard final : public KitContainer, public KitDecoration {
    Q_OBJECT

public:
    static constexpr double radius = 16;
    static constexpr double borderWidth = 2;
    static constexpr double raisedOffset = 4;

    // Takes the content.
    LaunchCard(int inset, bool raised, QWidget* content, QWidget* parent = nullptr);

    bool isRaised() const { return raised_; }
    // 0 when the card is not raised: the shadow lies exactly under it.
    double shadowOffset() const { return raised_ ? raisedOffset : 0; }

    void paintDecoration(QPainter& painter) const override;
    QRectF decorationRect() const override;

protected:
    bool paintsOwnBackground() const override { return true; }
    void paintBackground(QPainter& painter) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool raised_;
};

} // namespace tessary
