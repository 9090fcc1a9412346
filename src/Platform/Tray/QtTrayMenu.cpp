#include "Platform/Tray/QtTrayMenu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QString>

namespace tessary::platform {

namespace {

QString indentedTitle(const MenuEntry& entry)
{
    const QString emSpaces = QString(2 * entry.indent, QChar(0x2003));
    return emSpaces + QString::fromStdString(entry.title);
}

void addEntry(QMenu& menu, const MenuEntry& entry)
{
    if (entry.kind == MenuEntry::Kind::separator) {
        menu.addSeparator();
        return;
    }
    QAction* action = nullptr;
    if (!entry.submenu.empty()) {
        auto* submenu = menu.addMenu(indentedTitle(entry));
        fillMenu(*submenu, entry.submenu);
        action = submenu->menuAction();
    } else {
        action = menu.addAction(indentedTitle(entry));
    }
    action->setEnabled(entry.enabled);
    if (entry.checked) {
        action->setCheckable(true);
        action->setChecked(true);
    }
    if (!entry.shortcut.empty()) {
        action->setShortcut(QKeySequence(QString::fromStdString(entry.shortcut), QKeySequence::PortableText));
    }
    action->setToolTip(QString::fromStdString(entry.tooltip));
    if (entry.action) {
        QObject::connect(action, &QAction::triggered, &menu, [run = entry.action] { run(); });
    }
}

} // namespace

void fillMenu(QMenu& menu, const MenuModel& model)
{
    menu.clear();
    menu.setToolTipsVisible(true);
    for (const auto& entry : model) {
        addEntry(menu, entry);
    }
}

} // namespace tessary::platform
