#include "Gallery/StyleGallery.h"

#include "Components/PageFactory.h"
#include "Components/RootView.h"
#include "Foundation/Clock.h"
#include "Gallery/Gallery.h"
#include "Gallery/KitGalleryStage.h"
#include "Maker/UpdateController.h"
#include "Pages/RailDragBlocker.h"
#include "Pages/StylePages.h"
#include "Pages/StyleRail.h"
#include "Theme/Theme.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <functional>
#include <optional>

namespace tessary {

namespace {

struct StyleShot {
    Pane pane;
    std::function<void(AppState&)> arrange;
    // A stop the rail's knob is held on, as in the middle of a drag.
    std::optional<int> heldStop;
};

void holdStyleRail(RootView& root, int stop)
{
    auto* rail = root.findChild<StyleRail*>();
    if (!rail) {
        return;
    }
    auto& row = const_cast<RailDragBlocker&>(rail->trackRow());
    QPointF from(rail->geometry().stopX(rail->index()), rail->height() / 4.0);
    QPointF to(rail->geometry().stopX(stop), from.y());
    QMouseEvent press(QEvent::MouseButtonPress, from, row.mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
        Qt::NoModifier);
    QApplication::sendEvent(&row, &press);
    QMouseEvent move(
        QEvent::MouseMove, to, row.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&row, &move);
}

void resetStyleGalleryState(AppState& state)
{
    state.setPolishEnabled(true);
    state.setDefaultStyle(WritingStyle::general);
    state.setActiveStyleOverride(std::nullopt);
    state.setByAppStylesEnabled(true);
    state.setCategoryStyles({});
    state.setToast(std::nullopt);
}

void paintStyleShot(QPainter& painter, const StyleShot& shot)
{
    KitGalleryStage& stage = KitGalleryStage::shared();
    AppState& state = stage.state();
    resetStyleGalleryState(state);
    if (shot.arrange) {
        shot.arrange(state);
    }
    state.setPane(shot.pane);
    UpdateController updates;
    PageFactory pages;
    StylePages::install(pages);
    RootView root(stage.ticker(), state, updates, SteadyClock::shared(), pages);
    root.resize(Theme::windowDefault.toSize());
    root.show();
    for (int round = 0; round < 2; ++round) {
        QApplication::processEvents();
        stage.settle();
    }
    if (shot.heldStop) {
        holdStyleRail(root, *shot.heldStop);
        stage.settle();
    }
    QApplication::processEvents();
    painter.drawPixmap(0, 0, root.grab());
    resetStyleGalleryState(state);
    state.setPane(Pane::home);
    stage.settle();
}

void addStyleShot(Gallery& gallery, const char* name, StyleShot shot)
{
    gallery.add({ name, Theme::windowDefault.toSize(),
        [shot](QPainter& painter) { paintStyleShot(painter, shot); } });
}

} // namespace

void StyleGallery::addItems(Gallery& gallery)
{
    addStyleShot(
        gallery, "style-page-off", { Pane::style, [](AppState& state) { state.setPolishEnabled(false); } });
    addStyleShot(gallery, "style-page-general", { Pane::style, {} });
    addStyleShot(gallery, "style-page-casual",
        { Pane::style, [](AppState& state) { state.setDefaultStyle(WritingStyle::casual); } });
    addStyleShot(gallery, "style-page-formal",
        { Pane::style, [](AppState& state) { state.setDefaultStyle(WritingStyle::formal); } });
    addStyleShot(gallery, "style-page-dragging-to-off", { Pane::style, {}, 0 });
    addStyleShot(gallery, "style-page-both-banners", { Pane::style, [](AppState& state) {
                                                          state.setPolishEnabled(false);
                                                          state.setActiveStyleOverride(WritingStyle::formal);
                                                      } });
    addStyleShot(gallery, "apps-page-on", { Pane::apps, [](AppState& state) {
                                               state.setCategoryStyles(
                                                   { { AppCategory::mail, WritingStyle::formal },
                                                       { AppCategory::messaging, WritingStyle::casual } });
                                           } });
    addStyleShot(gallery, "apps-page-off",
        { Pane::apps, [](AppState& state) { state.setByAppStylesEnabled(false); } });
    addStyleShot(gallery, "apps-page-overridden",
        { Pane::apps, [](AppState& state) { state.setActiveStyleOverride(WritingStyle::casual); } });
}

} // namespace tessary
