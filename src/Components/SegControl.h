#pragma once

#include "Components/Binding.h"
#include "Components/KitDecoration.h"
#include "Theme/AnimatedValue.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace tessary {

class SegmentButton;

// A row of text segments choosing one index of the caller's binding; the chosen segment is yellow. A click
// writes its index, even the chosen one, then calls `onChange` with the index read back. Keeps its ideal
// size.
class SegControl : public QWidget, public KitDecoration {
    Q_OBJECT

public:
    static constexpr double separatorWidth = 1.5;

    SegControl(FrameTicker& ticker, QStringList items, Binding<int> selection,
        std::function<void(int)> onChange = {}, QWidget* parent = nullptr);
    ~SegControl() override;

    int count() const { return static_cast<int>(segments_.size()); }
    SegmentButton& segment(int index) const { return *segments_[index]; }
    // How yellow a segment is now, 0 to 1.
    double highlight(int index) const { return highlights_[index]->value(); }
    // The separators' frames, between the segments.
    std::vector<QRectF> separators() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    void paintDecoration(QPainter& painter) const override;
    QRectF decorationRect() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void choose(int index);
    void showSelection();
    void layoutSegments();

    Binding<int> selection_;
    std::function<void(int)> onChange_;
    std::vector<SegmentButton*> segments_;
    std::vector<std::unique_ptr<AnimatedValue<double>>> highlights_;
};

} // namespace tessary
