#include "Theme/WMMark.h"

#include "Theme/SVGPath.h"
#include "Theme/Theme.h"

#include <QPainter>
#include <QPen>

namespace tessary {

namespace {

QPen pen(const QColor& color, double width, Qt::PenCapStyle cap, Qt::PenJoinStyle join)
{
    QPen stroke(color, width, Qt::SolidLine, cap, join);
    stroke.setMiterLimit(10);
    return stroke;
}

// Turns the painter about a point.
void rotateAbout(QPainter& painter, double degrees, QPointF centre)
{
    painter.translate(centre);
    painter.rotate(degrees);
    painter.translate(-centre);
}

void scaleAbout(QPainter& painter, double factor, QPointF centre)
{
    painter.translate(centre);
    painter.scale(factor, factor);
    painter.translate(-centre);
}

// The mark's shapes in its 48-unit space, shared by the painter and the SVG document.
constexpr const char* nibBody
    = "M24 1 C28.4 3 29.5 6.6 29.5 10.6 L29.5 18.9 C29.5 20.89 27.89 22.5 25.9 22.5 "
      "L22.1 22.5 C20.11 22.5 18.5 20.89 18.5 18.9 L18.5 10.6 C18.5 6.6 19.6 3 24 1 Z";
constexpr const char* nibSlit = "M24 8.5 L24 22.5";
constexpr const char* nibTip = "M20 22.5h8L24 30Z";
constexpr const char* wave = "M9 41c3.4-4.4 6.8-4.4 10 0s6.6 4.4 10 0 6-3.6 10-.6";
constexpr double bodyStroke = 3.4;
constexpr double slitStroke = 2.1;
constexpr double waveStroke = 4.1;
// The nib is lifted, grown about its tip and turned about its middle; the wave sits a little higher.
constexpr double nibLift = 4;
constexpr double nibGrowth = 1.1;
constexpr double nibTurn = 42;
constexpr double waveLift = -2.6;

} // namespace

void WMMark::paintNib(QPainter& painter)
{
    QPainterPath body = SVGPath::parse(nibBody);
    painter.fillPath(body, Theme::yellow());
    painter.strokePath(body, pen(Theme::ink(), bodyStroke, Qt::FlatCap, Qt::RoundJoin));
    painter.strokePath(SVGPath::parse(nibSlit), pen(Theme::ink(), slitStroke, Qt::RoundCap, Qt::MiterJoin));
    painter.fillPath(SVGPath::parse(nibTip), Theme::ink());
}

void WMMark::paint(QPainter& painter, const QPointF& origin) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(origin);
    painter.scale(size / 48, size / 48);

    painter.save();
    painter.translate(0, nibLift);
    scaleAbout(painter, nibGrowth, QPointF(24, 30));
    rotateAbout(painter, nibTurn, QPointF(24, 20));
    paintNib(painter);
    painter.restore();

    painter.save();
    painter.translate(0, waveLift);
    painter.strokePath(SVGPath::parse(wave), pen(Theme::accent(), waveStroke, Qt::RoundCap, Qt::MiterJoin));
    painter.restore();

    painter.restore();
}

} // namespace tessary

namespace tessary {

QString WMMark::svgElements()
{
    const QString ink = Theme::ink().name();
    const QString nib
        = QStringLiteral("<g transform=\"translate(0 %1) translate(24 30) scale(%2) translate(-24 -30) "
                         "rotate(%3 24 20)\">"
                         "<path d=\"%4\" fill=\"%5\" stroke=\"%6\" stroke-width=\"%7\" "
                         "stroke-linejoin=\"round\" stroke-miterlimit=\"10\"/>"
                         "<path d=\"%8\" fill=\"none\" stroke=\"%6\" stroke-width=\"%9\" "
                         "stroke-linecap=\"round\" stroke-miterlimit=\"10\"/>"
                         "<path d=\"%10\" fill=\"%6\"/></g>")
              .arg(nibLift)
              .arg(nibGrowth)
              .arg(nibTurn)
              .arg(QString::fromLatin1(nibBody), Theme::yellow().name(), ink)
              .arg(bodyStroke)
              .arg(QString::fromLatin1(nibSlit))
              .arg(slitStroke)
              .arg(QString::fromLatin1(nibTip));
    const QString line
        = QStringLiteral("<path transform=\"translate(0 %1)\" d=\"%2\" fill=\"none\" stroke=\"%3\" "
                         "stroke-width=\"%4\" stroke-linecap=\"round\" stroke-miterlimit=\"10\"/>")
              .arg(waveLift)
              .arg(QString::fromLatin1(wave), Theme::accent().name())
              .arg(waveStroke);
    return nib + line;
}

} // namespace tessary
