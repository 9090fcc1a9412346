#include "Pages/StyleNotesVignette.h"

#include "Components/KitAnimated.h"
#include "Theme/ContinuousRoundedRect.h"
#include "Theme/HardShadow.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextCharFormat>
#include <QTextLayout>

#include <algorithm>
#include <string_view>

namespace tessary {

namespace {

constexpr double vignetteTrailingPadding = 4;
constexpr double vignetteLineSpacing = 4;

} // namespace

StyleNotesVignette::StyleNotesVignette(FrameTicker& ticker, WritingStyle style, bool isOff, QWidget* parent)
    : QWidget(parent)
    , style_(style)
    , isOff_(isOff)
    , fade_(ticker, 1)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    KitAnimated::repaintOnFrames(ticker, this, [this] { update(); });
}

QString StyleNotesVignette::sample(WritingStyle style, bool isOff)
{
    if (isOff) {
        return QStringLiteral(
            "um i checked the new design in Figma and uh it's looking good we still need to "
            "fix the search bar before Friday i can handle that tomorrow but um i don't "
            "think we should move the launch date");
    }
    switch (style) {
    case WritingStyle::general:
        return QStringLiteral(
            "I checked the new design in Figma, and it's looking good. We still need to fix "
            "the search bar before Friday. I can handle that tomorrow, but I don't think we "
            "should move the launch date.");
    case WritingStyle::casual:
        return QStringLiteral("i checked the new design in Figma and it's looking good. we still need to fix "
                              "the search bar before Friday. i can handle that tomorrow but i don't think we "
                              "should move the launch date.");
    case WritingStyle::formal:
        return QStringLiteral(
            "I reviewed the new design in Figma, and it looks good. We still need to resolve "
            "the search bar issue before Friday. I can address it tomorrow, but I do not "
            "think we should change the launch date.");
    }
    return {};
}

QString StyleNotesVignette::identity(WritingStyle style, bool isOff)
{
    if (isOff) {
        return QStringLiteral("off");
    }
    std::string_view name = rawValue(style);
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

void StyleNotesVignette::showSample(WritingStyle style, bool isOff)
{
    if (identity(style, isOff) == identity()) {
        style_ = style;
        isOff_ = isOff;
        return;
    }
    previousText_ = text();
    style_ = style;
    isOff_ = isOff;
    fade_.set(0);
    fade_.animateTo(1, Theme::hover());
    update();
}

QRectF StyleNotesVignette::noteRect() const
{
    return { 0, 0, width() - vignetteTrailingPadding, stripHeight + bodyHeight };
}

QSize StyleNotesVignette::sizeHint() const
{
    return { 480, minimumSizeHint().height() };
}

QSize StyleNotesVignette::minimumSizeHint() const
{
    // Room for the shadow below the note.
    return { 120, static_cast<int>(stripHeight + bodyHeight + shadowOffset) };
}

void StyleNotesVignette::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF note = noteRect();
    HardShadow::uniform(shadowOffset, Theme::ink(), cornerRadius).paint(painter, note);
    QPainterPath shape = ContinuousRoundedRect { note, cornerRadius }.path();
    painter.save();
    painter.setClipPath(shape);
    painter.fillRect(note, Theme::stickyNote());
    painter.fillRect(QRectF(note.left(), note.top(), note.width(), stripHeight), Theme::stickyBar());
    QColor rule = Theme::ink();
    rule.setAlphaF(0.1F);
    painter.fillRect(QRectF(note.left(), stripHeight - 1, note.width(), 1), rule);
    double progress = std::clamp(fade_.value(), 0.0, 1.0);
    if (progress < 1 && !previousText_.isEmpty()) {
        paintText(painter, previousText_, 1 - progress);
    }
    paintText(painter, text(), progress);
    painter.restore();
    // The outline lies inside the shape's edge.
    QRectF inner = note.adjusted(1, 1, -1, -1);
    painter.setPen(QPen(Theme::ink(), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(ContinuousRoundedRect { inner, cornerRadius - 1 }.path());
}

void StyleNotesVignette::paintText(QPainter& painter, const QString& text, double opacity) const
{
    QFont font = Typography::font(Typography::Family::inter, 15, Typography::regular, 0.2);
    QTextLayout layout(text, font);
    QTextCharFormat caretFormat;
    caretFormat.setForeground(Theme::accent());
    QTextLayout::FormatRange caretRange { static_cast<int>(text.size() - caret().size()),
        static_cast<int>(caret().size()), caretFormat };
    layout.setFormats({ caretRange });
    QRectF body = noteRect().adjusted(bodyPadding, stripHeight + bodyPadding, -bodyPadding, -bodyPadding);
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(body.width());
        line.setPosition(QPointF(0, y));
        y += line.height() + vignetteLineSpacing;
    }
    layout.endLayout();
    painter.save();
    painter.setOpacity(opacity);
    painter.setPen(Theme::ink());
    layout.draw(&painter, body.topLeft());
    painter.restore();
}

} // namespace tessary
