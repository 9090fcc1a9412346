#include "Gallery/MainWindowGallery.h"

#include "Components/NativeWindowChrome.h"
#include "Components/PageFactory.h"
#include "Components/RootView.h"
#include "Components/Sidebar.h"
#include "Components/SidebarItem.h"
#include "Components/TopBezel.h"
#include "Components/UpdateQuickActions.h"
#include "Foundation/Clock.h"
#include "Gallery/Gallery.h"
#include "Gallery/KitGalleryStage.h"
#include "Maker/UpdateController.h"

#include <QApplication>
#include <QPainter>
#include <QUuid>

#include <functional>

namespace tessary {

namespace {

struct MainWindowShot {
    QSize size;
    bool collapsed;
    std::function<void(AppState&, RootView&)> arrange;
    // The corner the desktop's settings give the window buttons.
    platform::WindowButtonSide buttonSide = platform::WindowButtonSide::right;
};

void paintMainWindow(QPainter& painter, const MainWindowShot& shot)
{
    KitGalleryStage& stage = KitGalleryStage::shared();
    AppState& state = stage.state();
    state.setPane(Pane::home);
    state.setSidebarCollapsed(shot.collapsed);
    UpdateController updates;
    updates.setAppUpdateReady(true);
    PageFactory pages;
    const platform::WindowButtonSide desktopSide = TopBezel::buttonSide();
    TopBezel::setButtonSide(shot.buttonSide);
    RootView root(stage.ticker(), state, updates, SteadyClock::shared(), pages);
    TopBezel::setButtonSide(desktopSide);
    // As on a desktop with a compositor: the corners outside the rounded border are see-through.
    root.setAttribute(Qt::WA_TranslucentBackground);
    NativeWindowChrome::manage(root, stage.ticker(), new UpdateQuickActions(stage.ticker(), state, updates),
        [&state] { state.setSidebarCollapsed(!state.sidebarCollapsed()); });
    root.resize(shot.size);
    root.show();
    QApplication::processEvents();
    stage.settle();
    QApplication::processEvents();
    if (shot.arrange) {
        shot.arrange(state, root);
        // Appear animations start their frames on the main loop; two rounds let them finish.
        for (int round = 0; round < 2; ++round) {
            QApplication::processEvents();
            stage.settle();
        }
        QApplication::processEvents();
    }
    painter.drawPixmap(0, 0, root.grab());
    state.setToast(std::nullopt);
    state.setMoreMenu(std::nullopt);
    state.setConfirm(std::nullopt);
    state.setSidebarCollapsed(false);
    stage.settle();
}

void addMainWindowShot(Gallery& gallery, const char* name, MainWindowShot shot)
{
    gallery.add({ name, shot.size, [shot](QPainter& painter) { paintMainWindow(painter, shot); } });
}

void arrangeMainWindowToastAndMenu(AppState& state, RootView& root)
{
    KitGalleryStage::hover(root.sidebar().item(Pane::history));
    state.setToast(std::string("Copied to the clipboard"));
    QRectF anchor = RootView::windowFrame(root.sidebar().item(Pane::history)).translated(520, 0);
    anchor.setWidth(30);
    state.setMoreMenu(MoreMenuRequest { QUuid::createUuid(), anchor,
        { { QUuid::createUuid(), "Copy text", false, {} },
            { QUuid::createUuid(), "Show in folder", false, {} },
            { QUuid::createUuid(), "Delete", true, {} } } });
}

void arrangeMainWindowDialog(AppState& state, RootView&)
{
    state.setToast(std::string("Saved"));
    state.setConfirm(ConfirmRequest { QUuid::createUuid(), "Delete this dictation?",
        "The text and its recording are removed for good.", "Delete", ToyButtonKind::danger, {} });
}

} // namespace

void MainWindowGallery::addItems(Gallery& gallery)
{
    addMainWindowShot(gallery, "main-window-1060-expanded", { { 1060, 720 }, false, {} });
    addMainWindowShot(gallery, "main-window-1060-collapsed", { { 1060, 720 }, true, {} });
    addMainWindowShot(gallery, "main-window-980-expanded", { { 980, 700 }, false, {} });
    addMainWindowShot(gallery, "main-window-980-collapsed", { { 980, 700 }, true, {} });
    addMainWindowShot(gallery, "main-window-980-buttons-left",
        { { 980, 700 }, false, {}, platform::WindowButtonSide::left });
    addMainWindowShot(
        gallery, "main-window-toast-menu", { { 1060, 720 }, false, arrangeMainWindowToastAndMenu });
    addMainWindowShot(gallery, "main-window-dialog", { { 980, 700 }, true, arrangeMainWindowDialog });
}

} // namespace tessary
