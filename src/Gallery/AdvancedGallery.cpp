#include "Gallery/AdvancedGallery.h"

#include "App/AppState.h"
#include "Components/ConfirmDialogView.h"
#include "Components/KitContainer.h"
#include "Components/SegControl.h"
#include "Components/SegmentButton.h"
#include "Components/ToyButton.h"
#include "Data/RecordingStore.h"
#include "Foundation/ManualClock.h"
#include "Gallery/Gallery.h"
#include "Gallery/KitGalleryStage.h"
#include "Pages/AdvancedView.h"
#include "Platform/Notifications/FakeNotificationCenter.h"
#include "Theme/Theme.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <functional>

namespace tessary {

namespace {

constexpr int advancedGalleryWidth = 760;

// The page on the window's background, as the main window's page column shows it.
class AdvancedGalleryPage : public KitContainer {
protected:
    bool paintsOwnBackground() const override { return true; }
    void paintBackground(QPainter& painter) override { painter.fillRect(rect(), Theme::bg()); }
};

// A picture of the page under a confirmation dialog.
class AdvancedGalleryBackdrop : public KitContainer {
public:
    explicit AdvancedGalleryBackdrop(QPixmap picture)
        : picture_(std::move(picture))
    {
    }

protected:
    bool paintsOwnBackground() const override { return true; }
    void paintBackground(QPainter& painter) override { painter.drawPixmap(0, 0, picture_); }

private:
    QPixmap picture_;
};

struct AdvancedGalleryShot {
    int height;
    // Where the picture starts on the page, from the page's top.
    std::function<int(AdvancedView&)> top;
    std::function<void(AdvancedView&)> arrange;
    // Whether the confirmation the arrangement asked for is drawn over the page.
    bool dialog = false;
};

void renderAdvancedGalleryPage(QPainter& painter, const AdvancedGalleryShot& shot)
{
    KitGalleryStage& stage = KitGalleryStage::shared();
    AppState& state = stage.state();
    ManualClock clock;
    QTemporaryDir data;
    RecordingStore recordings(clock, data.path().toStdString());
    platform::FakeNotificationCenter notifications;
    AdvancedGalleryPage page;
    page.resize(advancedGalleryWidth, 4000);
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(24, 24, 24, 24);
    auto* view = new AdvancedView(stage.ticker(), state,
        AdvancedPageServices { state.settings(), recordings, notifications, data.path().toStdString(), {} });
    layout->addWidget(view);
    page.show();
    layout->activate();
    QApplication::processEvents();
    shot.arrange(*view);
    QApplication::processEvents();
    layout->activate();
    const int top = shot.top ? std::max(0, shot.top(*view)) : 0;
    stage.settle();
    QApplication::processEvents();
    stage.settle();
    const QPixmap picture = page.grab(QRect(0, top, advancedGalleryWidth, shot.height));
    if (shot.dialog && state.confirm()) {
        AdvancedGalleryBackdrop backdrop(picture);
        backdrop.resize(advancedGalleryWidth, shot.height);
        new ConfirmDialogView(
            stage.ticker(), *state.confirm(), [] {}, &backdrop);
        backdrop.show();
        QApplication::processEvents();
        stage.settle();
        backdrop.render(&painter);
    } else {
        painter.drawPixmap(0, 0, picture);
    }
    state.setConfirm(std::nullopt);
    state.setIsChangingLoginItem(false);
    page.hide();
}

void addAdvancedGalleryShot(Gallery& gallery, std::string name, AdvancedGalleryShot shot)
{
    gallery.add({ std::move(name), QSize(advancedGalleryWidth, shot.height),
        [shot = std::move(shot)](QPainter& painter) { renderAdvancedGalleryPage(painter, shot); } });
}

int advancedGalleryTopOf(AdvancedView& view, QWidget& widget, int above)
{
    return widget.mapTo(view.window(), QPoint(0, 0)).y() - above;
}

} // namespace

void AdvancedGallery::addItems(Gallery& gallery)
{
    addAdvancedGalleryShot(gallery, "advanced-page", { 1180, {}, [](AdvancedView&) {} });
    addAdvancedGalleryShot(gallery, "advanced-page-login-changing",
        { 420, {}, [](AdvancedView&) { KitGalleryStage::shared().state().setIsChangingLoginItem(true); } });
    addAdvancedGalleryShot(gallery, "advanced-page-notices",
        { 1300, [](AdvancedView& view) { return advancedGalleryTopOf(view, view.noticesButton(), 60); },
            [](AdvancedView& view) { view.noticesButton().click(); } });
    addAdvancedGalleryShot(gallery, "advanced-confirm-retention",
        { 720, {}, [](AdvancedView& view) { view.unitControl().segment(0).click(); }, true });
    addAdvancedGalleryShot(gallery, "advanced-confirm-erase",
        { 720, {}, [](AdvancedView& view) { view.eraseButton().click(); }, true });
    addAdvancedGalleryShot(gallery, "advanced-confirm-reset",
        { 720, {}, [](AdvancedView& view) { view.resetButton().click(); }, true });
}

} // namespace tessary
