#pragma once

#include <QGraphicsEffect>

#include <functional>

namespace tessary {

// Draws a widget growing from 92 %, fading in and rising 10 pixels as its appear progress runs from 0 to 1.
class AppearEffect : public QGraphicsEffect {
    Q_OBJECT

public:
    static constexpr double startScale = 0.92;
    static constexpr double rise = 10;

    explicit AppearEffect(std::function<double()> progress, QObject* parent = nullptr);

    // The transform of a frame at `progress`, about the frame's centre.
    static QTransform transform(const QRectF& frame, double progress);
    static double opacity(double progress);

    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    std::function<double()> progress_;
};

} // namespace tessary
