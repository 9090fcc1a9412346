#pragma once

#include "Components/Binding.h"
#include "Theme/AnimatedValue.h"

#include <QAbstractButton>

#include <functional>

namespace tessary {

// The kit's switch: a capsule track with a sliding knob, showing the caller's binding. A click writes the
// negation, then calls `onChange` with the value read back (unchanged when the write was refused).
class WMToggle : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr double knobOff = 2.5;
    static constexpr double knobOn = 22.5;

    WMToggle(FrameTicker& ticker, Binding<bool> isOn, std::function<void(bool)> onChange = {},
        QWidget* parent = nullptr);

    // The knob's distance from the track's leading edge now.
    double knobOffset() const { return knob_.value(); }
    // 0 shows the off colours, 1 the on colours.
    double onAmount() const { return on_.value(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override;

private:
    static const Animation& motion();
    void toggle();
    void showBinding();

    Binding<bool> isOn_;
    std::function<void(bool)> onChange_;
    AnimatedValue<double> knob_;
    AnimatedValue<double> on_;
};

} // namespace tessary
