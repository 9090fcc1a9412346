#pragma once

#include "Pages/SweepingSegment.h"

#include <QMetaObject>
#include <QWidget>

namespace tessary {

class FrameTicker;

// A thin capsule, 84 × 10: an alt track, then a proportional accent fill or, while the share done is not
// known, the endless sweep, then an ink outline; everything clipped to the capsule.
class MiniProgressBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize barSize { 84, 10 };
    static constexpr double sweepShare = 0.34;

    MiniProgressBar(FrameTicker& ticker, double fraction, bool indeterminate, QWidget* parent = nullptr);

    void setProgress(double fraction, bool indeterminate);
    double fraction() const { return fraction_; }
    bool isIndeterminate() const { return indeterminate_; }
    const SweepingSegment& sweep() const { return sweep_; }

    // The fill's width on a bar `trackWidth` wide: the fraction clamped to 0…1, NaN and infinities as 0.
    static double fillWidth(double fraction, double trackWidth);

    QSize sizeHint() const override { return barSize; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void followSweep();

    FrameTicker& ticker_;
    double fraction_;
    bool indeterminate_;
    SweepingSegment sweep_;
    QMetaObject::Connection frames_;
};

} // namespace tessary
