#include "Gallery/PillGallery.h"

#include "Dictation/DictationStage.h"
#include "Gallery/Gallery.h"
#include "Gallery/PillGalleryStage.h"
#include "Pill/ProcessingPillIllustration.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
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

// A caption names what a picture shows where the pill draws nothing.
void addPillItem(Gallery& gallery, const std::string& name, QSize size, bool reduceMotion, Drive drive,
    const QString& caption = {})
{
    gallery.add({ name, size, [size, reduceMotion, drive, caption](QPainter& painter) {
                     painter.fillRect(QRect(QPoint(), size), Theme::bg());
                     PillGalleryStage stage(reduceMotion);
                     stage.view().resize(size);
                     drive(stage);
                     stage.paint(painter);
                     if (!caption.isEmpty()) {
                         painter.setPen(Theme::muted());
                         painter.setFont(Typography::font(Typography::Family::inter, 11));
                         painter.drawText(QRectF(12, 8, size.width() - 24, 20), Qt::AlignLeft, caption);
                     }
                 } });
}

// The pointer over a point of the pill's panel.
void pointAt(PillGalleryStage& stage, QPointF at)
{
    QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&stage.view(), &move);
}

// One frame on screen, as the panel paints while it shows: what fades out after a change is the content as
// last painted.
void showFrame(PillGalleryStage& stage)
{
    QImage frame(stage.view().size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    stage.paint(painter);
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
    addPillItem(
        gallery, "pill-hidden-rest" + suffix, smallPillPictureSize, reduceMotion,
        [](PillGalleryStage& s) {
            s.pill().setRestHidden(true);
            s.advance(1s);
        },
        QStringLiteral("Rest hidden: the pill draws nothing here"));
    add("prompt", [](PillGalleryStage& s) {
        s.pill().hoverEntered();
        s.advance(1s);
    });
    add("prompt-hover-dictate", [](PillGalleryStage& s) {
        s.pill().hoverEntered();
        s.advance(1s);
        QRectF body = s.view().bodyRect();
        pointAt(s, QPointF(body.left() + 40, body.center().y()));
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
    add("stt-hover", [](PillGalleryStage& s) {
        s.pill().startRecording(false);
        s.advance(500ms);
        s.pill().finishRecording();
        s.advance(1s);
        pointAt(s, s.view().bodyRect().center());
        s.advance(1s);
    });
    add("cancel-undone-60ms", [](PillGalleryStage& s) {
        s.pill().startRecording(false);
        s.pill().cancelRecording(true);
        s.advance(1s);
        showFrame(s);
        s.pill().undoCancel();
        s.advance(60ms);
    });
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
        "copy-offer-window",
        [](PillGalleryStage& s) {
            s.pill().applyStage(DictationStage::copyOffer(
                "git commit -m \"Fix the parser\"", "Couldn't type into this window"));
            s.advance(1500ms);
        },
        pillPictureSize);
    add(
        "copy-offer-password-prompt",
        [](PillGalleryStage& s) {
            s.pill().applyStage(DictationStage::copyOffer(
                "correct horse battery staple", "Couldn't type into this window", false));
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
