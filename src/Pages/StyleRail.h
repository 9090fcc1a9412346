#pragma once

#include "Pages/StyleRailGeometry.h"
#include "Theme/AnimatedValue.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace tessary {

class RailDragBlocker;

// A horizontal slider over a fixed row of labelled stops. Dragging the knob, or pressing anywhere on the
// track, previews the stop under the pointer and chooses the stop where the pointer is let go; a tap on a
// label chooses its stop. The rail writes nothing itself: its owner moves it by setIndex().
class StyleRail : public QWidget {
    Q_OBJECT

public:
    struct Metrics {
        double knob = 26;
        double trackH = 12;
        double labelGap = 10;
    };
    static constexpr double labelRowHeight = 16;
    static constexpr double labelFrameWidth = 90;
    static constexpr double trailingPadding = 4;

    StyleRail(FrameTicker& ticker, QStringList labels, int index,
        std::function<void(std::optional<int>)> onPreview, std::function<void(int)> onSelect, Metrics metrics,
        QWidget* parent = nullptr);

    const QStringList& labels() const { return labels_; }
    void setLabels(QStringList labels);
    int index() const { return index_; }
    // Moves the knob to the committed stop, animated unless a drag runs.
    void setIndex(int index);

    std::optional<double> dragFraction() const { return dragFraction_; }
    std::optional<int> previewStop() const { return previewStop_; }
    int shownStop() const { return previewStop_.value_or(index_); }
    StyleRailGeometry geometry() const;
    // The knob's centre where it is drawn now, in the track row's coordinates.
    double knobCentre() const;
    QColor knobFill() const;
    bool dotVisible(int stop) const;
    // A label's tap target, in the rail's coordinates.
    QRectF labelFrame(int stop) const;
    // Where a label's text is drawn: centred on its frame, moved inwards at either end as far as it would
    // run past the rail's own edge.
    QRectF labelTextRect(int stop) const;
    const RailDragBlocker& trackRow() const { return *trackRow_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    static const Animation& snap();
    void dragTo(double x);
    void endDrag(double x);
    std::optional<int> labelAt(QPointF at) const;
    QFont labelFont(bool shown) const;
    void paintTrack(QPainter& painter) const;
    void paintKnob(QPainter& painter) const;
    void paintLabels(QPainter& painter) const;

    QStringList labels_;
    int index_;
    std::function<void(std::optional<int>)> onPreview_;
    std::function<void(int)> onSelect_;
    Metrics metrics_;
    std::optional<double> dragFraction_;
    std::optional<int> previewStop_;
    std::optional<int> pressedLabel_;
    // The knob's position as a fraction of the usable width.
    AnimatedValue<double> knobFraction_;
    RailDragBlocker* trackRow_;
};

} // namespace tessary
