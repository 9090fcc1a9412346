#include "Gallery/ThemeGallery.h"

#include "Gallery/Gallery.h"
#include "Theme/ContinuousRoundedRect.h"
#include "Theme/HardShadow.h"
#include "Theme/Symbol.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"
#include "Theme/Typography.h"
#include "Theme/WMIconView.h"
#include "Theme/WMMark.h"

#include <QPainter>

#include <utility>
#include <vector>

namespace tessary {

namespace {

using Family = Typography::Family;

struct Swatch {
    const char* name;
    const QColor& color;
};

const std::vector<Swatch>& swatches()
{
    static const std::vector<Swatch> list { { "bg", Theme::bg() }, { "card", Theme::card() },
        { "alt", Theme::alt() }, { "ink", Theme::ink() }, { "muted", Theme::muted() },
        { "accent", Theme::accent() }, { "yellow", Theme::yellow() }, { "line", Theme::line() },
        { "ok", Theme::ok() }, { "bad", Theme::bad() }, { "onAccent", Theme::onAccent() },
        { "groupLabel", Theme::groupLabel() }, { "dim", Theme::dim() }, { "dropHover", Theme::dropHover() },
        { "chipTint", Theme::chipTint() }, { "stickyNote", Theme::stickyNote() },
        { "stickyBar", Theme::stickyBar() } };
    return list;
}

constexpr int swatchColumns = 4;
constexpr QSize swatchCell { 190, 72 };

void paintPalette(QPainter& painter)
{
    const auto& list = swatches();
    for (std::size_t i = 0; i < list.size(); ++i) {
        QPointF cell(
            16 + (i % swatchColumns) * swatchCell.width(), 16 + (i / swatchColumns) * swatchCell.height());
        QRectF chip(cell, QSizeF(48, 48));
        painter.setPen(QPen(Theme::ink(), 1.5));
        painter.setBrush(list[i].color);
        painter.drawPath(ContinuousRoundedRect { chip, 10 }.path());
        painter.setFont(Typography::font(Family::inter, 14, Typography::bold));
        painter.drawText(cell + QPointF(60, 20), QString::fromLatin1(list[i].name));
        painter.setPen(Theme::muted());
        painter.setFont(Typography::font(Family::inter, 12));
        QString value = list[i].color.alpha() == 255
            ? list[i].color.name().toUpper()
            : QStringLiteral("ink at %1").arg(list[i].color.alphaF(), 0, 'f', 2);
        painter.drawText(cell + QPointF(60, 40), value);
    }
}

struct TypeSample {
    Family family;
    double px;
};

const std::vector<TypeSample>& typeSamples()
{
    static const std::vector<TypeSample> list { { Family::inter, 11 }, { Family::inter, 12 },
        { Family::inter, 13 }, { Family::inter, 15 }, { Family::bricolage, 15 }, { Family::bricolage, 20 },
        { Family::bricolage, 24 }, { Family::bricolage, 32 } };
    return list;
}

constexpr int typeWeights[] = { Typography::regular, Typography::bold, Typography::heavy };

double typeRowHeight(const TypeSample& sample)
{
    return sample.px * 1.6;
}

int typographyHeight()
{
    double height = 24;
    for (const auto& sample : typeSamples()) {
        height += typeRowHeight(sample) * std::size(typeWeights);
    }
    return int(height);
}

void paintTypography(QPainter& painter)
{
    double y = 12;
    painter.setPen(Theme::ink());
    for (const auto& sample : typeSamples()) {
        for (int weight : typeWeights) {
            y += typeRowHeight(sample);
            QString label = QStringLiteral("%1 %2 · %3")
                                .arg(Typography::familyName(sample.family))
                                .arg(sample.px)
                                .arg(weight);
            painter.setPen(Theme::muted());
            painter.setFont(Typography::font(Family::inter, 12));
            painter.drawText(QPointF(16, y - sample.px * 0.3), label);
            painter.setPen(Theme::ink());
            painter.setFont(Typography::font(sample.family, sample.px, weight));
            painter.drawText(QPointF(260, y - sample.px * 0.3),
                QStringLiteral("Hold the key, speak, let go — 1,234 words"));
        }
    }
}

void addIcon(Gallery& gallery, const std::string& prefix, const WMIcon& icon)
{
    for (int size : { 18, 40 }) {
        gallery.add({ prefix + std::string(icon.name()) + "-" + std::to_string(size), QSize(size, size),
            [&icon, size](QPainter& painter) {
                WMIconView { icon, double(size), Theme::ink() }.paint(painter);
            } });
    }
}

// A card with its pale shadow and a button with its ink shadow, at rest and hovered.
void paintShadows(QPainter& painter)
{
    painter.fillRect(QRectF(0, 0, 420, 140), Theme::alt());
    QRectF card(20, 20, 170, 96);
    HardShadow::uniform(3, Theme::line(), Theme::Metrics::cardRadius).paint(painter, card);
    painter.setPen(QPen(Theme::line(), 1));
    painter.setBrush(Theme::card());
    painter.drawPath(ContinuousRoundedRect { card, Theme::Metrics::cardRadius }.path());

    for (auto [x, offset] :
        { std::pair { 220.0, Theme::Metrics::btnShadow }, { 220.0, Theme::Metrics::btnShadowHover } }) {
        double top = offset == Theme::Metrics::btnShadow ? 24 : 76;
        QRectF button(x, top, 150, 38);
        HardShadow::uniform(offset, Theme::ink(), Theme::Metrics::btnRadius).paint(painter, button);
        painter.setPen(QPen(Theme::ink(), 1.5));
        painter.setBrush(Theme::yellow());
        painter.drawPath(ContinuousRoundedRect { button, Theme::Metrics::btnRadius }.path());
        painter.setFont(Typography::font(Family::bricolage, 15, Typography::bold));
        painter.drawText(button, Qt::AlignCenter, offset == Theme::Metrics::btnShadow ? "Button" : "Hovered");
    }
}

} // namespace

void ThemeGallery::addItems(Gallery& gallery)
{
    int rows = int((swatches().size() + swatchColumns - 1) / swatchColumns);
    gallery.add({ "theme-palette",
        QSize(32 + swatchColumns * swatchCell.width(), 16 + rows * swatchCell.height()), paintPalette });
    gallery.add({ "theme-typography", QSize(960, typographyHeight()), paintTypography });
    gallery.add({ "theme-hard-shadows", QSize(420, 140), paintShadows });
    for (const WMIcon* icon : WMIcon::all()) {
        addIcon(gallery, "icon-", *icon);
    }
    for (const WMIcon* symbol : Symbol::all()) {
        addIcon(gallery, "symbol-", *symbol);
    }
    for (int size : { 40, 96 }) {
        gallery.add({ "mark-" + std::to_string(size), QSize(size, size),
            [size](QPainter& painter) { WMMark { double(size) }.paint(painter, QPointF()); } });
    }
}

} // namespace tessary
