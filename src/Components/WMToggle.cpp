#include "Components/WMToggle.h"

#include "Components/KitAnimated.h"
#include "Components/KitPaint.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"

#include <QPainter>

namespace tessary {

WMToggle::WMToggle(
    FrameTicker& ticker, Binding<bool> isOn, std::function<void(bool)> onChange, QWidget* parent)
    : QAbstractButton(parent)
    , isOn_(std::move(isOn))
    , onChange_(std::move(onChange))
    , knob_(ticker, isOn_.get() ? knobOn : knobOff)
    , on_(ticker, isOn_.get() ? 1.0 : 0.0)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    // Checkable for keys and accessibility; the checked state only mirrors the binding.
    setCheckable(true);
    setChecked(isOn_.get());
    connect(this, &QAbstractButton::clicked, this, &WMToggle::toggle);
    isOn_.observe(this, [this] { showBinding(); });
    KitAnimated::repaintOnFrames(ticker, this, [this] { update(); });
}

const Animation& WMToggle::motion()
{
    static const Animation curve = Animation::timingCurve(0.34, 1.56, 0.64, 1, 0.18);
    return curve;
}

QSize WMToggle::sizeHint() const
{
    return { static_cast<int>(Theme::Metrics::tglW), static_cast<int>(Theme::Metrics::tglH) };
}

void WMToggle::toggle()
{
    isOn_.set(!isOn_.get());
    // A binding without a change signal, or one that refused the write, still shows what it holds.
    showBinding();
    if (onChange_) {
        onChange_(isOn_.get());
    }
}

void WMToggle::nextCheckState()
{
}

void WMToggle::showBinding()
{
    bool on = isOn_.get();
    setChecked(on);
    double knob = on ? knobOn : knobOff;
    if (knob_.target() != knob) {
        knob_.animateTo(knob, motion());
        on_.animateTo(on ? 1 : 0, motion());
        update();
    }
}

void WMToggle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double knobSide = Theme::Metrics::tglKnob;
    QRectF track(0, 0, Theme::Metrics::tglW, Theme::Metrics::tglH);
    double on = on_.value();
    KitPaint::plaque(painter, track, KitPaint::capsuleRadius(track),
        KitPaint::mix(Theme::alt(), Theme::accent(), on), Theme::ink(), 1.5);
    QRectF knob(knob_.value(), (track.height() - knobSide) / 2, knobSide, knobSide);
    painter.setPen(Qt::NoPen);
    painter.setBrush(KitPaint::mix(Theme::card(), Theme::yellow(), on));
    painter.drawEllipse(knob);
    painter.setPen(QPen(Theme::ink(), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(knob.adjusted(0.75, 0.75, -0.75, -0.75));
}

} // namespace tessary
