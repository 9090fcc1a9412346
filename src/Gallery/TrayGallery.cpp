#include "Gallery/TrayGallery.h"

#include "Gallery/Gallery.h"
#include "Platform/Tray/QtTrayMenu.h"
#include "Shell/MenuBarIcon.h"
#include "Shell/TrayMenuLayout.h"

#include <QMenu>
#include <QPainter>

namespace tessary {

namespace {

using DictationDiagnostics::Blocker;

DictationDiagnostics::Snapshot readySnapshot()
{
    DictationDiagnostics::Snapshot snapshot;
    snapshot.completedOnboarding = true;
    snapshot.microphoneGranted = true;
    snapshot.accessibilityGranted = true;
    snapshot.hotkeyStatus = "active";
    snapshot.speechModelInstalled = true;
    snapshot.cleanupModelInstalled = true;
    snapshot.pillVisible = true;
    return snapshot;
}

TrayMenuActions galleryActions(bool justCopiedDiagnostics)
{
    TrayMenuActions actions;
    actions.blockers.offersRepair = [](Permission) { return true; };
    actions.diagnostics
        = platform::MenuEntry::command(justCopiedDiagnostics ? "Copied" : "Copy diagnostics", {});
    actions.diagnostics.checked = justCopiedDiagnostics;
    return actions;
}

TrayMenuFacts workingFacts()
{
    TrayMenuFacts facts;
    facts.snapshot = readySnapshot();
    facts.stateLine = trayStateLine(false, HotkeyManager::Status::active, "Q6 model", true);
    facts.appUpdateAvailable = true;
    facts.styleOverride = WritingStyle::casual;
    facts.recents = {
        { .shown = "Let's move the review to Thursday afternoon so everyone can join.", .justCopied = false },
        { .shown = "Copied entry", .justCopied = true },
        { .shown = "Thanks, that works for me.", .justCopied = false },
    };
    return facts;
}

TrayMenuFacts setupFacts()
{
    TrayMenuFacts facts;
    facts.snapshot = readySnapshot();
    facts.snapshot.microphoneGranted = false;
    facts.snapshot.accessibilityGranted = false;
    return facts;
}

void paintMenu(QPainter& painter, const platform::MenuModel& model)
{
    QMenu menu;
    platform::fillMenu(menu, model);
    menu.ensurePolished();
    menu.adjustSize();
    menu.render(&painter, QPoint(12, 12));
}

void paintIcons(QPainter& painter)
{
    const QColor panels[] = { QColor(0xE8, 0xE8, 0xEA), QColor(0x24, 0x24, 0x28) };
    for (int row = 0; row < 2; ++row) {
        painter.fillRect(QRect(0, row * 96, 224, 96), panels[row]);
        painter.drawImage(QRectF(16, row * 96 + 12, 72, 72), MenuBarIcon::plain(4));
        painter.drawImage(QRectF(120, row * 96 + 12, 72, 72), MenuBarIcon::warning(4));
    }
}

} // namespace

void TrayGallery::addItems(Gallery& gallery)
{
    gallery.add({ "tray-icon", QSize(224, 192), paintIcons });
    gallery.add({ "tray-menu-working", QSize(460, 520),
        [](QPainter& painter) { paintMenu(painter, trayMenu(workingFacts(), galleryActions(false))); } });
    gallery.add({ "tray-menu-setup", QSize(780, 360),
        [](QPainter& painter) { paintMenu(painter, trayMenu(setupFacts(), galleryActions(true))); } });
}

} // namespace tessary
