#include "Pill/CopyOfferTranscript.h"
#include "Pill/LiveEqualizer.h"
#include "Pill/PillControllerHarness.h"
#include "Pill/PillMetrics.h"
#include "Pill/PillView.h"
#include "Pill/TranscriptScrollBar.h"
#include "Platform/Appearance/FakeAppearance.h"
#include "Theme/FrameTicker.h"
#include "Theme/Theme.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <chrono>
#include <cmath>

namespace tessary {

namespace {

using namespace std::chrono_literals;

bool viewColoursNear(const QColor& a, const QColor& b, int tolerance = 14)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// A pill view on the harness's controller and clock, in a 400 × 400 panel.
class PillViewTest : public PillControllerHarness {
protected:
    PillViewTest() { view.resize(400, 400); }

    // Lets every motion run out: long enough for the springs, shorter than any of the controller's timers.
    void settleMotion() { advance(1200ms); }

    QImage rendered()
    {
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        view.render(&image, {}, {}, QWidget::DrawChildren);
        return image;
    }

    void click(QPointF at)
    {
        QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &move);
        QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &release);
    }

    void hover(QPointF at)
    {
        QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &move);
    }

    const PillView::Control* control(const QString& name) const
    {
        controlsSeen = view.controls();
        for (const auto& c : controlsSeen) {
            if (c.name == name) {
                return &c;
            }
        }
        return nullptr;
    }

    void clickControl(const QString& name)
    {
        const PillView::Control* found = control(name);
        ASSERT_NE(found, nullptr) << name.toStdString();
        click(found->rect.center());
    }

    platform::FakeAppearance appearance;
    FrameTicker ticker { clock };
    PillView view { *pill, appearance, ticker };
    mutable std::vector<PillView::Control> controlsSeen;
};

} // namespace

TEST_F(PillViewTest, BodySizeAndRadiusByState)
{
    struct Row {
        PillState state;
        QSizeF size;
    };
    const Row rows[] = { { PillState::micro, { 48, 12 } }, { PillState::prompt, { 166, 38 } },
        { PillState::rec, { 100, 38 } }, { PillState::lock, { 160, 38 } }, { PillState::stt, { 100, 38 } },
        { PillState::polish, { 100, 38 } }, { PillState::paste, { 100, 38 } },
        { PillState::cancel, { 202, 38 } } };
    for (const Row& row : rows) {
        pill->abort();
        settleMotion();
        enter(row.state);
        settleMotion();
        QRectF body = view.bodyRect();
        EXPECT_NEAR(body.width(), row.size.width(), 1e-3) << static_cast<int>(row.state);
        EXPECT_NEAR(body.height(), row.size.height(), 1e-3) << static_cast<int>(row.state);
        EXPECT_NEAR(view.bodyRadius(), row.size.height() / 2, 1e-3);
        EXPECT_NEAR(body.center().x(), 200, 1e-3);
        double bottom = row.state == PillState::cancel ? 394 : 400;
        EXPECT_NEAR(body.bottom(), bottom, 1e-3) << static_cast<int>(row.state);
    }
}

TEST_F(PillViewTest, TheCancelLineRunsOutUnderTheRaisedPill)
{
    enter(PillState::cancel);
    settleMotion();
    std::optional<QRectF> line = view.cancelLineRect();
    ASSERT_TRUE(line.has_value());
    EXPECT_NEAR(line->bottom(), 400, 1e-9);
    EXPECT_NEAR(line->height(), 3, 1e-9);
    EXPECT_NEAR(line->left(), 200 - 92, 1e-9);
    EXPECT_NEAR(line->width(), 184 * (1 - 1.2 / 3), 1e-6);
    advance(300ms);
    EXPECT_NEAR(view.cancelLineRect()->width(), 184 * 0.5, 1e-6);
    EXPECT_TRUE(ticker.isRunning());
    QImage image = rendered();
    EXPECT_TRUE(viewColoursNear(image.pixelColor(200 - 92 + 20, 398), Theme::bad()));
    EXPECT_EQ(image.pixelColor(200 + 80, 398).alpha(), 0);
}

TEST_F(PillViewTest, ANoticeWhileRecordingOrProcessingChangesNothingDrawn)
{
    for (PillState state : { PillState::rec, PillState::stt }) {
        pill->abort();
        settleMotion();
        enter(state);
        settleMotion();
        QRectF body = view.bodyRect();
        QString label = view.accessibleStateLabel();
        QImage before = rendered();
        pill->applyStage(DictationStage::notice("mic lost"));
        ASSERT_TRUE(pill->notice().has_value());
        EXPECT_EQ(view.bodyRect(), body);
        EXPECT_EQ(view.accessibleStateLabel(), label);
        EXPECT_EQ(view.bodyBorderColor(), Theme::ink());
        if (state == PillState::rec) {
            EXPECT_EQ(rendered(), before);
        }
    }
}

TEST_F(PillViewTest, AnOfferOfATextKeptOutOfHistoryDoesNotClaimItIsThere)
{
    pill->applyStage(DictationStage::copyOffer("hunter2", "Couldn't type into this window"));
    settleMotion();
    const QImage saved = rendered();
    const auto savedControls = view.controls();
    ASSERT_FALSE(savedControls.empty());
    EXPECT_EQ(
        savedControls[0].tooltip.toStdString(), "Dismiss with Escape. Your transcript stays in History.");

    pill->applyStage(DictationStage::copyOffer("hunter2", "Couldn't type into this window", false));
    settleMotion();
    EXPECT_FALSE(pill->copyOfferSavedInHistory());
    const auto controls = view.controls();
    ASSERT_FALSE(controls.empty());
    EXPECT_EQ(controls[0].tooltip.toStdString(), "Dismiss with Escape.");
    EXPECT_NE(rendered(), saved) << "no footer line";
}

TEST_F(PillViewTest, AnOfferWinsOverANoticeAtRest)
{
    pill->applyStage(DictationStage::copyOffer("hello there", "No paste area selected"));
    pill->applyStage(DictationStage::notice("something else"));
    ASSERT_TRUE(pill->notice().has_value());
    ASSERT_TRUE(pill->copyOfferText().has_value());
    settleMotion();
    EXPECT_EQ(view.bodyRect().size(), QSizeF(360, 116));
    EXPECT_NEAR(view.bodyRadius(), 18, 1e-9);
    EXPECT_EQ(view.bodyBorderColor(), Theme::bad());
    EXPECT_DOUBLE_EQ(view.bodyBorderWidth(), 2);
    EXPECT_DOUBLE_EQ(view.bodyOpacity(), 1);
    EXPECT_EQ(view.accessibleStateLabel().toStdString(),
        "No paste area selected. Copy your transcript, or dismiss.");
    ASSERT_NE(view.transcript(), nullptr);
    EXPECT_EQ(view.transcript()->toPlainText(), QStringLiteral("hello there"));
}

TEST_F(PillViewTest, HiddenRestIsTransparentAndIgnoresHover)
{
    pill->setRestHidden(true);
    settleMotion();
    EXPECT_DOUBLE_EQ(view.bodyOpacity(), 0);
    QImage image = rendered();
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3) {
            ASSERT_EQ(image.pixelColor(x, y).alpha(), 0) << x << "," << y;
        }
    }
    hover(view.bodyRect().center());
    settle();
    EXPECT_EQ(pill->state(), PillState::micro);
    pill->applyStage(DictationStage::notice("finish setup first"));
    settleMotion();
    EXPECT_DOUBLE_EQ(view.bodyOpacity(), 1);
}

TEST_F(PillViewTest, BareRestIsAFadedDotWithAThinRim)
{
    settleMotion();
    EXPECT_DOUBLE_EQ(view.bodyOpacity(), 0.58);
    EXPECT_DOUBLE_EQ(view.bodyBorderWidth(), 1.5);
    hover(view.bodyRect().center());
    EXPECT_EQ(pill->state(), PillState::prompt);
    settleMotion();
    EXPECT_DOUBLE_EQ(view.bodyOpacity(), 1);
    EXPECT_DOUBLE_EQ(view.bodyBorderWidth(), 2);
}

TEST_F(PillViewTest, ASuccessLandsWithAGreenRimThatFadesToInk)
{
    enter(PillState::stt);
    settleMotion();
    pill->applyStage(DictationStage::done());
    ASSERT_EQ(pill->state(), PillState::micro);
    settle();
    ASSERT_TRUE(pill->landing());
    EXPECT_EQ(view.bodyBorderColor(), Theme::ok());
    // pixelColor gives the colour with the body's 0.58 opacity divided out.
    auto rimPixel = [this] {
        QImage image = rendered();
        QRectF body = view.bodyRect();
        return image.pixelColor(int(body.center().x()), int(std::floor(body.top() + 0.25)));
    };
    EXPECT_TRUE(viewColoursNear(rimPixel(), Theme::ok(), 30)) << rimPixel().name().toStdString();
    advance(500ms);
    EXPECT_FALSE(pill->landing());
    advance(20ms);
    QColor midway = view.bodyBorderColor();
    EXPECT_FALSE(midway == Theme::ok() || midway == Theme::ink());
    advance(500ms);
    EXPECT_EQ(view.bodyBorderColor(), Theme::ink());
    EXPECT_TRUE(viewColoursNear(rimPixel(), Theme::ink(), 30)) << rimPixel().name().toStdString();
}

TEST_F(PillViewTest, AccessibleLabels)
{
    struct Row {
        PillState state;
        bool modelWarming;
        const char* label;
    };
    QAccessibleInterface* body = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(body, nullptr);
    const Row rows[] = { { PillState::micro, false, "Tessary dictation" },
        { PillState::prompt, false, "Tessary dictation, ready" }, { PillState::rec, false, "Recording" },
        { PillState::rec, true, "Recording; warming up model" },
        { PillState::lock, false, "Recording, hands-free" },
        { PillState::lock, true, "Recording hands-free; warming up model" },
        { PillState::stt, false, "Writing your dictation" },
        { PillState::paste, false, "Writing your dictation" },
        { PillState::polish, false, "Writing your dictation" },
        { PillState::cancel, false, "Dictation canceled" } };
    for (const Row& row : rows) {
        pill->abort();
        enter(row.state);
        if (row.modelWarming) {
            pill->applyStage(DictationStage::recordingWarmup());
        }
        EXPECT_EQ(view.accessibleStateLabel().toStdString(), row.label);
        EXPECT_EQ(body->text(QAccessible::Name).toStdString(), row.label);
        // The label changes with every state: the body is marked as changing often.
        EXPECT_TRUE(body->state().animated);
    }
    const std::pair<DictationStage, const char*> polishing[]
        = { { DictationStage::warming(), "Warming up model" },
              { DictationStage::polishingSelection(), "Polishing selected text" } };
    for (const auto& [stage, label] : polishing) {
        pill->abort();
        enter(PillState::stt);
        pill->applyStage(stage);
        ASSERT_EQ(pill->state(), PillState::polish);
        EXPECT_EQ(body->text(QAccessible::Name).toStdString(), label);
    }
    pill->abort();
    pill->applyStage(DictationStage::notice("finish setup first"));
    EXPECT_EQ(view.accessibleStateLabel().toStdString(), "Dictation: finish setup first");
    EXPECT_EQ(body->text(QAccessible::Name).toStdString(), "Dictation: finish setup first");
}

TEST_F(PillViewTest, AssistiveTechnologySeesTheStateAndTheControls)
{
    enter(PillState::cancel);
    QAccessibleInterface* body = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->text(QAccessible::Name).toStdString(), "Dictation canceled");
    ASSERT_EQ(body->childCount(), 2);
    EXPECT_EQ(body->child(0)->text(QAccessible::Name).toStdString(), "undo");
    EXPECT_EQ(body->child(1)->text(QAccessible::Name).toStdString(), "Dismiss");
    EXPECT_EQ(body->indexOfChild(body->child(1)), 1);
    body->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(pill->state(), PillState::micro);

    pill->applyStage(DictationStage::copyOffer("text", "No paste area selected"));
    ASSERT_EQ(body->childCount(), 2);
    EXPECT_EQ(body->child(0)->text(QAccessible::Name).toStdString(), "Dismiss transcript popup");
    EXPECT_EQ(body->child(0)->text(QAccessible::Help).toStdString(),
        "Dismiss with Escape. Your transcript stays in History.");
    EXPECT_EQ(body->child(1)->text(QAccessible::Name).toStdString(), "Copy transcript, Control C");
    EXPECT_EQ(body->child(1)->text(QAccessible::Help).toStdString(),
        "Copy, then press Ctrl+V to paste into a text field.");
    EXPECT_EQ(body->child(0)->text(QAccessible::Value).toStdString(), "Closes in 6 seconds");
    advance(5200ms);
    ASSERT_TRUE(pill->copyOfferText().has_value());
    EXPECT_EQ(body->child(0)->text(QAccessible::Value).toStdString(), "Closes in 1 seconds");
    body->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(pasteboard.text().value_or(""), "text");
}

TEST_F(PillViewTest, ClicksReachTheControllerOperations)
{
    struct Row {
        PillState state;
        const char* control;
        PillState after;
        const char* command;
    };
    const Row rows[] = {
        { PillState::cancel, "undo", PillState::stt, "undoDictation" },
        { PillState::cancel, "Dismiss", PillState::micro, "discardDictation" },
        { PillState::prompt, "Dictate", PillState::lock, "startDictation" },
        { PillState::lock, "Finish and paste", PillState::stt, "finishDictation" },
        { PillState::lock, "Cancel dictation", PillState::cancel, "cancelDictation" },
    };
    for (const Row& row : rows) {
        pill->abort();
        settleMotion();
        enter(row.state);
        settleMotion();
        clickControl(QString::fromUtf8(row.control));
        EXPECT_EQ(pill->state(), row.after) << row.control;
        EXPECT_NE(std::find(commands.begin(), commands.end(), std::string(row.command)), commands.end())
            << row.control;
    }
    pill->abort();
    settleMotion();
    enter(PillState::prompt);
    settleMotion();
    hasSelection = true;
    clickControl(QStringLiteral("Polish"));
    EXPECT_NE(std::find(commands.begin(), commands.end(), std::string("polishSelection")), commands.end());
}

TEST_F(PillViewTest, HoveringAProcessingPillOffersCancel)
{
    enter(PillState::stt);
    settleMotion();
    EXPECT_EQ(control(QStringLiteral("Cancel writing")), nullptr);
    hover(view.bodyRect().center());
    ASSERT_NE(control(QStringLiteral("Cancel writing")), nullptr);
    clickControl(QStringLiteral("Cancel writing"));
    EXPECT_NE(std::find(commands.begin(), commands.end(), std::string("cancelDictation")), commands.end());
}

TEST_F(PillViewTest, TheEndOfATakeFreezesTheBarsAsLastDrawn)
{
    enter(PillState::rec);
    audio.publish(0.8F);
    advance(40ms);
    double t = std::chrono::duration<double>(clock.now().time_since_epoch()).count();
    pill->finishRecording();
    ASSERT_EQ(pill->state(), PillState::stt);
    const PillView::FlowState& flow = view.flow();
    EXPECT_TRUE(flow.joining);
    EXPECT_FALSE(flow.wasLocked);
    for (int i = 0; i < 7; ++i) {
        EXPECT_DOUBLE_EQ(flow.captured[std::size_t(i)], LiveEqualizer::height(i, t, 0.8F, false)) << i;
    }
    EXPECT_GT(flow.captured[3], 10);
    Clock::TimePoint began = flow.began;
    advance(100ms);
    pill->applyStage(DictationStage::polishing());
    ASSERT_EQ(pill->state(), PillState::polish);
    EXPECT_EQ(view.flow().began, began);
    EXPECT_TRUE(view.flow().joining);
}

TEST_F(PillViewTest, ReducedMotionEndsATakeWithoutAJoin)
{
    appearance.setReduceMotion(true);
    EXPECT_TRUE(view.reduceMotion());
    enter(PillState::lock);
    pill->finishRecording();
    EXPECT_FALSE(view.flow().joining);
    EXPECT_TRUE(view.flow().wasLocked);
    EXPECT_EQ(view.motion(), PillMotion::Kind::reduced);
}

TEST_F(PillViewTest, APillThatAppearsProcessingDrawsTheFinishedLine)
{
    enter(PillState::stt);
    PillView late { *pill, appearance, ticker };
    EXPECT_TRUE(late.flow().alive);
    EXPECT_FALSE(late.flow().joining);
}

TEST_F(PillViewTest, AnEmptyOfferHasTheSmallestArea)
{
    pill->applyStage(DictationStage::copyOffer("", "No paste area selected"));
    settleMotion();
    ASSERT_NE(view.transcript(), nullptr);
    EXPECT_EQ(view.transcript()->height(), 22);
    EXPECT_EQ(view.bodyRect().height(), 116);
}

TEST_F(PillViewTest, ALongOfferScrollsWithAThinKnob)
{
    QString text;
    for (int i = 1; i <= 40; ++i) {
        text += QStringLiteral("line %1 of the transcript\n").arg(i);
    }
    pill->applyStage(DictationStage::copyOffer(text.toStdString(), "No paste area selected"));
    settleMotion();
    CopyOfferTranscript* transcript = view.transcript();
    ASSERT_NE(transcript, nullptr);
    double expected = std::min(std::max(std::ceil(PillMetrics::measureCopyOfferText(text)), 22.0), 266.0);
    EXPECT_EQ(transcript->height(), static_cast<int>(expected));
    EXPECT_EQ(transcript->height(), 266);
    EXPECT_TRUE(transcript->isReadOnly());
    EXPECT_TRUE(transcript->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    transcript->show();
    view.show();
    settle();
    EXPECT_GT(transcript->scrollBar().maximum(), 0);
    EXPECT_GE(transcript->scrollBar().knobRect().height(), 8);
    transcript->scrollBar().setValue(transcript->scrollBar().maximum());

    QPointer<CopyOfferTranscript> first = transcript;
    pill->applyStage(DictationStage::copyOffer(text.toStdString(), "No paste area selected"));
    settleMotion();
    ASSERT_NE(view.transcript(), nullptr);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(view.transcript()->scrollBar().value(), 0);
    view.hide();
}

TEST_F(PillViewTest, TheCancelLineFadesInAndOutWithTheRaise)
{
    enter(PillState::cancel);
    EXPECT_LT(view.cancelLineOpacity(), 0.05);
    EXPECT_GT(view.bodyRect().bottom(), 399);
    advance(60ms);
    EXPECT_GT(view.cancelLineOpacity(), 0.05);
    EXPECT_LT(view.bodyRect().bottom(), 399.9);
    settleMotion();
    EXPECT_DOUBLE_EQ(view.cancelLineOpacity(), 1);
    double width = view.cancelLineRect()->width();
    pill->undoCancel();
    ASSERT_NE(pill->state(), PillState::cancel);
    advance(60ms);
    // Leaving, the line goes on running out while it fades and the pill settles back down.
    ASSERT_TRUE(view.cancelLineRect().has_value());
    EXPECT_LT(view.cancelLineRect()->width(), width);
    EXPECT_GT(view.cancelLineOpacity(), 0);
    EXPECT_LT(view.cancelLineOpacity(), 1);
    EXPECT_LT(view.bodyRect().bottom(), 400);
    settleMotion();
    EXPECT_FALSE(view.cancelLineRect().has_value());
    EXPECT_NEAR(view.bodyRect().bottom(), 400, 1e-9);
}

TEST_F(PillViewTest, ANewContentFadesInAndOneIdentityDoesNot)
{
    enter(PillState::prompt);
    EXPECT_LT(view.contentOpacity(), 0.05);
    settleMotion();
    EXPECT_DOUBLE_EQ(view.contentOpacity(), 1);
    rendered();
    pill->startRecording(false);
    advance(40ms);
    double midway = view.contentOpacity();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 1);
    settleMotion();
    rendered();
    // Recording turns into processing within the one content: the bars become the writing line.
    pill->finishRecording();
    ASSERT_EQ(pill->state(), PillState::stt);
    EXPECT_DOUBLE_EQ(view.contentOpacity(), 1);
    appearance.setReduceMotion(true);
    PillControllerProbe::enter(*pill, PillState::paste);
    advance(80ms);
    EXPECT_NEAR(view.contentOpacity(), 0.5, 0.02);
    advance(80ms);
    EXPECT_DOUBLE_EQ(view.contentOpacity(), 1);
}

TEST_F(PillViewTest, TheOldContentShowsWhileItFadesOut)
{
    appearance.setReduceMotion(true);
    enter(PillState::cancel);
    settleMotion();
    const PillView::Control* undo = control(QStringLiteral("undo"));
    ASSERT_NE(undo, nullptr);
    // Inside the chip's fill, left of its label.
    QPoint chip(int(undo->rect.left() + 6), int(undo->rect.center().y()));
    EXPECT_TRUE(viewColoursNear(rendered().pixelColor(chip), Theme::accent(), 30));
    // Undo turns the pill back to processing: for 0.16 s the chip fades out over the writing drawing.
    clickControl(QStringLiteral("undo"));
    ASSERT_EQ(pill->state(), PillState::stt);
    advance(40ms);
    QColor fading = rendered().pixelColor(chip);
    EXPECT_GT(fading.blue() - fading.red(), 40) << fading.name().toStdString();
    settleMotion();
    EXPECT_TRUE(control(QStringLiteral("undo")) == nullptr);
}

TEST_F(PillViewTest, EachControlHasItsOwnHover)
{
    enter(PillState::prompt);
    settleMotion();
    QPointF dictate = control(QStringLiteral("Dictate"))->rect.center();
    QPointF polish = control(QStringLiteral("Polish"))->rect.center();
    hover(dictate);
    EXPECT_LT(view.hoverOf(QStringLiteral("Dictate")), 0.05);
    settleMotion();
    EXPECT_DOUBLE_EQ(view.hoverOf(QStringLiteral("Dictate")), 1);
    EXPECT_DOUBLE_EQ(view.hoverOf(QStringLiteral("Polish")), 0);
    hover(polish);
    advance(40ms);
    double leaving = view.hoverOf(QStringLiteral("Dictate"));
    double entering = view.hoverOf(QStringLiteral("Polish"));
    EXPECT_GT(leaving, 0);
    EXPECT_LT(leaving, 1);
    EXPECT_GT(entering, 0);
    EXPECT_LT(entering, 1);
    settleMotion();
    EXPECT_DOUBLE_EQ(view.hoverOf(QStringLiteral("Dictate")), 0);
    EXPECT_DOUBLE_EQ(view.hoverOf(QStringLiteral("Polish")), 1);
}

TEST_F(PillViewTest, HoveringAProcessingPillFadesBetweenDrawingAndCancel)
{
    for (bool reduce : { false, true }) {
        pill->abort();
        settleMotion();
        appearance.setReduceMotion(reduce);
        enter(PillState::stt);
        settleMotion();
        hover(view.bodyRect().center());
        advance(40ms);
        double midway = view.processingHover();
        EXPECT_GT(midway, 0) << reduce;
        EXPECT_LT(midway, 1) << reduce;
        const PillView::Control* cancel = control(QStringLiteral("Cancel writing"));
        ASSERT_NE(cancel, nullptr);
        EXPECT_DOUBLE_EQ(cancel->opacity, midway);
        settleMotion();
        EXPECT_DOUBLE_EQ(view.processingHover(), 1);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&view, &leave);
        EXPECT_EQ(control(QStringLiteral("Cancel writing")), nullptr);
        advance(40ms);
        EXPECT_GT(view.processingHover(), 0) << reduce;
        settleMotion();
        EXPECT_DOUBLE_EQ(view.processingHover(), 0);
    }
}

TEST_F(PillViewTest, AGhostOfTheRecordingFaceOnlyAfterPushToTalk)
{
    // Where the recording dot stands in the 100 × 38 body: on the ghost's dot after push-to-talk, on the
    // first bar's start after a hands-free take.
    auto dotPixel = [this] {
        QRectF body = view.bodyRect();
        return rendered().pixelColor(int(body.left() + 15.75), int(body.center().y()));
    };
    enter(PillState::rec);
    settleMotion();
    pill->finishRecording();
    ASSERT_EQ(pill->state(), PillState::stt);
    EXPECT_TRUE(viewColoursNear(dotPixel(), Theme::bad(), 40)) << dotPixel().name().toStdString();
    advance(340ms);
    EXPECT_FALSE(viewColoursNear(dotPixel(), Theme::bad(), 60)) << dotPixel().name().toStdString();

    pill->abort();
    settleMotion();
    enter(PillState::lock);
    settleMotion();
    pill->finishRecording();
    ASSERT_EQ(pill->state(), PillState::stt);
    EXPECT_FALSE(viewColoursNear(dotPixel(), Theme::bad(), 60)) << dotPixel().name().toStdString();
}

TEST_F(PillViewTest, WithReducedMotionTheBarsStillEaseIntoEachLevel)
{
    appearance.setReduceMotion(true);
    enter(PillState::rec);
    settleMotion();
    EXPECT_FALSE(ticker.isRunning());
    QImage before = rendered();
    audio.publish(0.9F);
    EXPECT_TRUE(ticker.isRunning());
    advance(20ms);
    QImage easing = rendered();
    EXPECT_NE(easing, before);
    advance(50ms);
    QImage eased = rendered();
    EXPECT_NE(eased, easing);
    EXPECT_FALSE(ticker.isRunning());
    advance(500ms);
    EXPECT_EQ(rendered(), eased);
}

TEST_F(PillViewTest, TheRecordingDotPulsesOnTheClockAndStaysSolidWithReducedMotion)
{
    // The centre of the dot's red fill, 7 pt in from the body's left edge.
    auto dotPixel = [this] {
        QRectF body = view.bodyRect();
        return rendered().pixelColor(int(body.left() + 15.75), int(body.center().y()));
    };
    for (bool reduce : { false, true }) {
        pill->abort();
        settleMotion();
        appearance.setReduceMotion(reduce);
        enter(PillState::rec);
        // Two whole pulses (1.1 s each) after the dot came on screen it is full again; half a pulse later
        // dim.
        advance(2200ms);
        ASSERT_EQ(pill->state(), PillState::rec);
        EXPECT_TRUE(viewColoursNear(dotPixel(), Theme::bad(), 40))
            << reduce << dotPixel().name().toStdString();
        advance(550ms);
        EXPECT_EQ(viewColoursNear(dotPixel(), Theme::bad(), 40), reduce)
            << reduce << dotPixel().name().toStdString();
    }
}

} // namespace tessary
