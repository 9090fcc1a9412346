#include "Gallery/DictationGallery.h"

#include "App/AppState.h"
#include "Components/KitContainer.h"
#include "Dictation/FakeCaptureEventSource.h"
#include "Dictation/KeyCaptureGate.h"
#include "Dictation/ModifierFlagNames.h"
#include "Gallery/Gallery.h"
#include "Gallery/KitGalleryStage.h"
#include "Pages/DictationView.h"
#include "Platform/GlobalKeys/KeyObservationReport.h"
#include "Theme/Theme.h"

#include <QApplication>
#include <QPainter>
#include <QVBoxLayout>

#include <functional>
#include <optional>

namespace tessary {

namespace {

using namespace modifier_names;

// The page on the window's background, as the main window's page column shows it.
class DictationGalleryPage : public KitContainer {
protected:
    bool paintsOwnBackground() const override { return true; }
    void paintBackground(QPainter& painter) override { painter.fillRect(rect(), Theme::bg()); }
};

// Runs the posted layout requests until the page is laid out again: a new sub line re-lays its row, then
// its card, then the page, one posted request at a time, as the event loop does for the window.
void settleLayouts()
{
    for (int round = 0; round < 6; ++round) {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

void renderDictationGalleryPage(QPainter& painter, QSize size,
    const std::function<void(DictationView&, FakeCaptureEventSource&)>& arrange,
    const std::optional<std::string>& keyNote)
{
    AppState& state = KitGalleryStage::shared().state();
    const std::string lockKey = state.lockKey();
    FakeCaptureEventSource events;
    DictationGalleryPage page;
    page.resize(size);
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(24, 24, 24, 24);
    auto* view = new DictationView(KitGalleryStage::shared().ticker(), state,
        DictationPageServices { events, {}, KeyCaptureGate::shared(), [keyNote] { return keyNote; } });
    layout->addWidget(view);
    page.show();
    layout->activate();
    QApplication::processEvents();
    arrange(*view, events);
    settleLayouts();
    layout->activate();
    KitGalleryStage::shared().settle();
    page.render(&painter);
    view->pttRecorder().stop();
    view->lockRecorder().stop();
    state.setLockKey(lockKey);
}

GalleryItem dictationGalleryItem(std::string name,
    std::function<void(DictationView&, FakeCaptureEventSource&)> arrange,
    std::optional<std::string> keyNote = std::nullopt)
{
    return { std::move(name), QSize(760, 660),
        [arrange = std::move(arrange), keyNote = std::move(keyNote)](
            QPainter& painter) { renderDictationGalleryPage(painter, QSize(760, 660), arrange, keyNote); } };
}

} // namespace

void DictationGallery::addItems(Gallery& gallery)
{
    gallery.add(dictationGalleryItem("dictation-page", [](DictationView&, FakeCaptureEventSource&) {}));
    gallery.add(dictationGalleryItem(
        "dictation-page-wayland-no-key-path", [](DictationView&, FakeCaptureEventSource&) {},
        platform::KeyObservationReport::of(platform::KeyObservationReport::Path::x11, true).summary));
    gallery.add(dictationGalleryItem(
        "dictation-page-listening", [](DictationView& view, FakeCaptureEventSource& events) {
            view.startPTT();
            events.send({ CaptureEvent::Kind::flagsChanged, 59, ctrl, {} });
            events.send({ CaptureEvent::Kind::flagsChanged, 58, ctrl | opt, {} });
        }));
    gallery.add(dictationGalleryItem(
        "dictation-page-refusal", [](DictationView& view, FakeCaptureEventSource& events) {
            view.startPTT();
            events.send({ CaptureEvent::Kind::keyDown, 0, none, "a" });
        }));
    gallery.add(dictationGalleryItem(
        "dictation-page-fallback", [](DictationView& view, FakeCaptureEventSource& events) {
            view.startLock();
            events.send({ CaptureEvent::Kind::keyDown, 41, none, "ö" });
        }));
}

} // namespace tessary
