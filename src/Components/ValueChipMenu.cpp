#include "Components/ValueChipMenu.h"

#include "Components/KitText.h"
#include "Theme/Symbol.h"
#include "Theme/Theme.h"
#include "Theme/WMIconView.h"

#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace tessary {

namespace {

QIcon valueChipMenuCheckmark()
{
    constexpr int side = 16;
    QPixmap pixmap(side * 2, side * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (const WMIcon* check = Symbol::named("checkmark"))
        WMIconView { *check, side, Theme::ink() }.paint(painter);
    return QIcon(pixmap);
}

} // namespace

ValueChipMenu::ValueChipMenu(QString current, std::vector<QString> options, std::function<void()> onOpen,
    std::function<void(const QString&)> onSelect, QWidget* parent)
    : SelChip(nullptr, { SelChip::text(current), SelChip::text(QStringLiteral("▾")) }, parent)
    , current_(std::move(current))
    , options_(std::move(options))
    , onOpen_(std::move(onOpen))
    , onSelect_(std::move(onSelect))
    , valueText_(findChildren<KitText*>().value(0))
    , menu_(new QMenu(this))
{
    connect(this, &QAbstractButton::pressed, this, &ValueChipMenu::open);
    rebuildMenu();
}

void ValueChipMenu::setCurrent(QString current)
{
    current_ = std::move(current);
    if (valueText_)
        valueText_->setText(current_);
    updateGeometry();
    rebuildMenu();
}

void ValueChipMenu::setOptions(std::vector<QString> options)
{
    options_ = std::move(options);
    rebuildMenu();
}

std::vector<QString> ValueChipMenu::entries() const
{
    return options_.empty() ? std::vector<QString> { current_ } : options_;
}

void ValueChipMenu::rebuildMenu()
{
    menu_->clear();
    static const QIcon checkmark = valueChipMenuCheckmark();
    for (const QString& entry : entries()) {
        QAction* action = entry == current_ ? menu_->addAction(checkmark, entry) : menu_->addAction(entry);
        connect(action, &QAction::triggered, this, [this, entry] {
            if (onSelect_)
                onSelect_(entry);
        });
    }
}

void ValueChipMenu::open()
{
    if (onOpen_)
        onOpen_();
    rebuildMenu();
    setDown(false);
    menu_->popup(mapToGlobal(QPoint(0, height())));
}

} // namespace tessary
