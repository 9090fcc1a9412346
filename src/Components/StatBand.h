#pragma once

#include "Components/KitDecoration.h"
#include "Components/StatCell.h"

#include <QWidget>

#include <vector>

namespace tessary {

// A card-like band of statistics sharing its width equally, cells split by dashed lines. Always as wide as
// offered; 16 pixels of space below it.
class StatBand : public QWidget, public KitDecoration {
    Q_OBJECT

public:
    static constexpr double dashWidth = 2;
    static constexpr double valueMinimumScale = 0.6;

    explicit StatBand(std::vector<StatCell> stats, QWidget* parent = nullptr);

    const std::vector<StatCell>& stats() const { return stats_; }
    // The band's frame, without the space below it.
    QRectF bandRect() const;
    QRectF cellRect(int index) const;
    // The frames of the dashed lines, one at the trailing edge of every cell but the last.
    std::vector<QRectF> dashFrames() const;
    // The yellow plaque behind a highlighted cell's value.
    QRectF highlightRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void paintDecoration(QPainter& painter) const override;
    QRectF decorationRect() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF valueRect(int index) const;
    QRectF labelRect(int index) const;

    std::vector<StatCell> stats_;
};

} // namespace tessary
