#include "Gallery/PillGallery.h"

#include "Dictation/DictationStage.h"
#include "Gallery/Gallery.h"
#include "Gallery/PillGalleryStage.h"
#include "Pill/ProcessingPillIllustration.h"
#include "Theme/Theme.h"

#include <QPainter>

#include <chrono>
#include <functional>
#include <string>

namespace tessary {

namespace {

using namespace std::chrono_literals;
using Drive = std::function<void(PillGalleryStage&)>;

constexpr QSize pillPictureSize { 400, 400 };
constexpr QSize smallPillPictureSize { 400, 120 };

void addPillItem(Gallery& gallery, const std::string& name, QSize size, bool reduceMotion, Drive drive)
{
    gallery.add({ name, size, [size, reduceMotion, drive](QPainter& painter) {
                     painter.fillRect(QRect(QPoint(), size), Theme::bg());
                     PillGalleryStage stage(reduceMotion);
                     stage.view().resize(size);
                     drive(stage);
                     stage.paint(painter);
                 } });
}

std::string pillManyLines(int count)
{
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += "Line " + std::to_string(i) + " of the dictation that could not be pasted.";
        if (i < count) {
            text += '\n';
        }
    }
    return text;
}

void addStates(Gallery& gallery, bool reduceMotion)
{
    std::string suffix = reduceMotion ? "-reduce-motion" : "";
    auto add = [&](const std::string& name, Drive drive, QSize size = smallPillPictureSize) {
        addPillItem(gallery, "pill-" + name + suffix, size, reduceMotion, std::move(drive));
    };
    add("rest", [](PillGalleryStage& s) { s.advance(1s); });
    add("prompt", [](PillGalleryStage& s) {
        s.pill().hoverEntered();
        s.advance(1s);
    });
    for (bool warming : { false, true }) {
        std::string tail = warming ? "-warming" : "";
        add("rec" + tail, [warming](PillGalleryStage& s) {
            s.pill().startRecording(false);
            if (warming) {
                s.pill().applyStage(DictationStage::recordingWarmup());
            }
            s.level().set(0.6F);
            s.advance(1s);
        });
        add("lock" + tail, [warming](PillGalleryStage& s) {
            s.pill().startRecording(true);
            if (warming) {
                s.pill().applyStage(DictationStage::recordingWarmup());
            }
            s.level().set(0.6F);
            s.advance(1s);
        });
    }
    for (int ms : { 0, 170, 340 }) {
        add("stt-" + std::to_string(ms) + "ms", [ms](PillGalleryStage& s) {
            s.pill().startRecording(false);
            s.level().set(0.6F);
            s.advance(500ms);
            s.pill().finishRecording();
            s.advance(std::chrono::milliseconds(ms));
        });
    }
    add("selection-polish", [](PillGalleryStage& s) {
        s.pill().polishSelectedText();
        s.pill().applyStage(DictationStage::polishingSelection());
        s.advance(600ms);
    });
    add("cancel", [](PillGalleryStage& s) {
        s.pill().startRecording(false);
        s.pill().cancelRecording(true);
        s.advance(1s);
    });
    add("notice", [](PillGalleryStage& s) {
        s.pill().applyStage(DictationStage::notice("took too long — check History"));
        s.advance(1s);
    });
    add(
        "copy-offer-1-line",
        [](PillGalleryStage& s) {
            s.pill().applyStage(
                DictationStage::copyOffer("Meet me at the station at six.", "No paste area selected"));
            s.advance(1500ms);
        },
        pillPictureSize);
    add(
        "copy-offer-40-lines",
        [](PillGalleryStage& s) {
            s.pill().applyStage(DictationStage::copyOffer(pillManyLines(40), "No paste area selected"));
            s.advance(1500ms);
        },
        pillPictureSize);
}

void paintIllustrations(QPainter& painter, bool reduceMotion)
{
    painter.fillRect(QRect(0, 0, 260, 60), Theme::bg());
    painter.translate(20, 11);
    ProcessingPillIllustration { ProcessingPillIllustration::Kind::writing, reduceMotion, 1.0 }.paint(
        painter);
    painter.translate(120, 0);
    ProcessingPillIllustration { ProcessingPillIllustration::Kind::polishing, reduceMotion, 1.0 }.paint(
        painter);
}

} // namespace

void PillGallery::addItems(Gallery& gallery)
{
    addStates(gallery, false);
    addStates(gallery, true);
    gallery.add({ "pill-illustrations", { 260, 60 }, [](QPainter& p) { paintIllustrations(p, false); } });
    gallery.add({ "pill-illustrations-reduce-motion", { 260, 60 },
        [](QPainter& p) { paintIllustrations(p, true); } });
}

} // namespace tessary
