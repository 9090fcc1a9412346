#include "Pages/QuickPolishChordChip.h"

#include "Components/KitPaint.h"
#include "Theme/Symbol.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"
#include "Theme/WMIconView.h"

#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>

#include <cmath>

namespace tessary {

namespace {

constexpr double chordChipPadV = 6;
constexpr double chordChipPadH = 10;
constexpr double chordChipGap = 6;
constexpr double chordChipRadius = 9;

QFont chordChipFont()
{
    return Typography::font(Typography::Family::inter, 11.5, Typography::bold);
}

} // namespace

QuickPolishChordChip::QuickPolishChordChip(
    QString label, std::vector<QString> entries, std::function<void(int)> onChoose, QWidget* parent)
    : QAbstractButton(parent)
    , label_(std::move(label))
    , menu_(new QMenu(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(label_);
    for (int index = 0; index < static_cast<int>(entries.size()); ++index) {
        connect(menu_->addAction(entries[index]), &QAction::triggered, this, [onChoose, index] {
            if (onChoose)
                onChoose(index);
        });
    }
    connect(this, &QAbstractButton::pressed, this, &QuickPolishChordChip::open);
}

void QuickPolishChordChip::setLabel(QString label)
{
    label_ = std::move(label);
    setAccessibleName(label_);
    updateGeometry();
    update();
}

QSize QuickPolishChordChip::sizeHint() const
{
    const QFontMetricsF metrics(chordChipFont());
    const double width = metrics.horizontalAdvance(label_) + chordChipGap + chevronSide + 2 * chordChipPadH;
    const double height = std::max(metrics.height(), chevronSide) + 2 * chordChipPadV;
    return { static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)) };
}

void QuickPolishChordChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    KitPaint::plaque(painter, QRectF(rect()), chordChipRadius, Theme::card(), Theme::ink(), 1.5);
    const QFont font = chordChipFont();
    const QFontMetricsF metrics(font);
    const QRectF content = QRectF(rect()).adjusted(chordChipPadH, 0, -chordChipPadH, 0);
    painter.setFont(font);
    painter.setPen(Theme::ink());
    painter.drawText(
        content.adjusted(0, 0, -(chordChipGap + chevronSide), 0), Qt::AlignLeft | Qt::AlignVCenter, label_);
    if (const WMIcon* chevron = Symbol::named("chevron.down")) {
        const QPointF origin(content.right() - chevronSide, content.center().y() - chevronSide / 2);
        WMIconView { *chevron, chevronSide, Theme::ink() }.paint(painter, origin);
    }
}

void QuickPolishChordChip::open()
{
    setDown(false);
    menu_->popup(mapToGlobal(QPoint(0, height())));
}

} // namespace tessary
