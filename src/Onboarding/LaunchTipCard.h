#pragma once

#include "Components/KitContainer.h"
#include "Components/KitDecoration.h"

#include <QString>

class QLabel;

namespace tessary {

class LaunchTipDemo;

// The tips page's card: the tip's title with the countdown ring beside it, the demo, and one page dot per
// tip; outlined in ink on a hard ink shadow.
class LaunchTipCard final : public KitContainer, public KitDecoration {
    Q_OBJECT

public:
    static constexpr int cardHeight = 390;
    static constexpr int padding = 22;
    static constexpr double radius = 18;
    static constexpr double shadowOffset = 4;
    static constexpr int ringSide = 20;
    static constexpr int tipCount = 4;

    // Takes the demo. `dot` is the tip's place in the play order.
    LaunchTipCard(const QString& title, LaunchTipDemo* demo, int dot, QWidget* parent = nullptr);

    QLabel* title() const { return title_; }
    LaunchTipDemo* demo() const { return demo_; }
    int dot() const { return dot_; }
    // The share of the ring still drawn: 1 when the tip starts, 0 when it ends.
    double ringRemaining() const { return ringRemaining_; }
    void setRingRemaining(double remaining);

    // The ring's and the dots' frames.
    QRectF ringRect() const;
    QRectF dotRect(int index) const;

    void paintDecoration(QPainter& painter) const override;
    QRectF decorationRect() const override;

protected:
    bool paintsOwnBackground() const override { return true; }
    void paintBackground(QPainter& painter) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* title_;
    LaunchTipDemo* demo_;
    QWidget* ringSpace_;
    QWidget* dots_;
    int dot_;
    double ringRemaining_ = 1;
};

} // namespace tessary
