#pragma once

#include "Theme/AnimatedValue.h"

#include <QWidget>

namespace tessary {

class KitText;

// A thin capsule progress bar of a fixed width with a caption under it. The fraction is cleaned (not a
// number and infinities give 0, at most 0 gives 0, above 1 gives 1) and the fill moves to it linearly over
// 0.3 s; an equal value does not restart the motion.
class DownloadBar : public QWidget {
    Q_OBJECT

public:
    static constexpr double barHeight = 14;
    static constexpr double captionMinimumScale = 0.72;

    DownloadBar(
        FrameTicker& ticker, double fraction, QString caption, double width, QWidget* parent = nullptr);

    static double cleaned(double fraction);

    void setFraction(double fraction);
    void setCaption(QString caption);
    // The fill's share of the bar now.
    double fillFraction() const { return fill_.value(); }
    double targetFraction() const { return fill_.target(); }
    QRectF barRect() const;
    QRectF fillRect() const;
    const KitText& caption() const { return *caption_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double width_;
    AnimatedValue<double> fill_;
    KitText* caption_;
};

} // namespace tessary
