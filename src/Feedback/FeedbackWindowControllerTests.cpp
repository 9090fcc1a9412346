#include "Components/FramelessWindowButtons.h"
#include "Components/IconButton.h"
#include "Components/KitText.h"
#include "Components/SegControl.h"
#include "Components/SegmentButton.h"
#include "Components/ToyButton.h"
#include "Components/WMTextField.h"
#include "Components/WindowDragArea.h"
#include "Feedback/FeedbackMessageEditor.h"
#include "Feedback/FeedbackSendButton.h"
#include "Feedback/FeedbackStatusLine.h"
#include "Feedback/FeedbackTestSender.h"
#include "Feedback/FeedbackView.h"
#include "Feedback/FeedbackWindow.h"
#include "Feedback/FeedbackWindowController.h"
#include "Foundation/ManualClock.h"
#include "Foundation/Strings.h"
#include "Theme/FrameTicker.h"
#include "Theme/Theme.h"
#include "support/MainLoop.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using Phase = FeedbackModel::Phase;
using testing::drainMainLoop;

class FeedbackWindowTest : public ::testing::Test {
protected:
    ~FeedbackWindowTest() override
    {
        controller.reset();
        drainMainLoop();
    }

    FeedbackWindow& window() { return controller->window(); }
    FeedbackView& form()
    {
        EXPECT_NE(controller->form(), nullptr);
        return *controller->form();
    }
    FeedbackModel& model() { return *controller->model(); }

    void show()
    {
        controller->show();
        drainMainLoop();
    }

    // Types into the editor as the user would.
    void type(const QString& text)
    {
        QPlainTextEdit& editor = form().messageEditor().editor();
        editor.setFocus();
        editor.insertPlainText(text);
    }

    // Closes the window as the user would, with its own close button.
    void closeByButton()
    {
        window().buttons().closeButton().click();
        drainMainLoop();
    }

    void pressCtrlReturn()
    {
        QTest::keyClick(&form().messageEditor().editor(), Qt::Key_Return, Qt::ControlModifier);
        drainMainLoop();
    }

    QString statusText() { return form().statusLine().text().text(); }

    ManualClock clock;
    FrameTicker ticker { clock };
    testing::FeedbackTestSender sender;
    std::unique_ptr<FeedbackWindowController> controller
        = std::make_unique<FeedbackWindowController>(ticker, clock, sender.sender());
};

TEST_F(FeedbackWindowTest, ASecondShowBringsTheSameWindowAndDraftForwardWithoutRebuilding)
{
    EXPECT_EQ(controller->model(), nullptr);
    show();
    FeedbackWindow* first = &window();
    FeedbackView* firstForm = controller->form();
    FeedbackModel* firstModel = controller->model();
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->windowTitle(), "Send feedback");
    EXPECT_TRUE(first->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(model().kindIndex(), 0);
    EXPECT_EQ(form().width(), FeedbackView::formWidth);
    type("half a thought");

    show();
    EXPECT_EQ(&window(), first);
    EXPECT_EQ(controller->form(), firstForm);
    EXPECT_EQ(controller->model(), firstModel);
    EXPECT_EQ(form().messageEditor().editor().toPlainText(), "half a thought");
}

TEST_F(FeedbackWindowTest, TheWindowStartsAtTheFormsSizeAndNeverGetsSmaller)
{
    show();
    const QSize first = form().sizeHint();
    ASSERT_GT(first.height(), 0);
    EXPECT_EQ(first.width(), FeedbackView::formWidth);
    EXPECT_EQ(window().size(), first);
    EXPECT_EQ(window().minimumSize(), first);

    window().resize(first.width() + 200, first.height() + 100);
    drainMainLoop();
    const QRect placed = form().geometry();
    EXPECT_EQ(placed.center().x(), window().rect().center().x());
    EXPECT_NEAR(placed.center().y(), window().rect().center().y(), 1);
}

TEST_F(FeedbackWindowTest, ADraftSurvivesClosingAndReopening)
{
    show();
    form().kindSwitch().segment(1).click();
    type("The pill froze");
    QTest::keyClicks(&form().emailField().editor(), "me@example.org");
    closeByButton();
    EXPECT_FALSE(window().isVisible());
    ASSERT_NE(controller->model(), nullptr);

    show();
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(model().kindIndex(), 1);
    EXPECT_EQ(model().message(), "The pill froze");
    EXPECT_EQ(model().email(), "me@example.org");
    EXPECT_EQ(form().messageEditor().editor().toPlainText(), "The pill froze");
    EXPECT_EQ(form().emailField().editor().text(), "me@example.org");
}

TEST_F(FeedbackWindowTest, ABlankMessageDimsTheButtonAndNeitherClickNorKeysSend)
{
    show();
    FeedbackSendButton& send = form().sendButton();
    EXPECT_FALSE(send.button().isEnabled());
    EXPECT_DOUBLE_EQ(send.opacity(), FeedbackSendButton::disabledOpacity);
    EXPECT_TRUE(form().messageEditor().placeholder().isVisible());

    type("  \n\t ");
    EXPECT_FALSE(form().messageEditor().placeholder().isVisible());
    EXPECT_FALSE(send.button().isEnabled());
    QTest::mouseClick(&send.button(), Qt::LeftButton);
    pressCtrlReturn();
    EXPECT_TRUE(sender.reports.empty());
    EXPECT_EQ(model().phase(), Phase::idle);

    type("x");
    EXPECT_TRUE(send.button().isEnabled());
    EXPECT_DOUBLE_EQ(send.opacity(), 1.0);
}

TEST_F(FeedbackWindowTest, CtrlReturnSendsFromTheEditorAndTheEmailField)
{
    show();
    type("  first line\nsecond \n");
    QTest::keyClicks(&form().emailField().editor(), " me@example.org ");
    QTest::keyClick(&form().emailField().editor(), Qt::Key_Return, Qt::ControlModifier);
    drainMainLoop();
    ASSERT_EQ(sender.reports.size(), 1u);
    EXPECT_EQ(sender.reports[0],
        (testing::FeedbackTestSender::Report { "feedback", "first line\nsecond", "me@example.org" }));
    EXPECT_EQ(form().messageEditor().editor().toPlainText(), "  first line\nsecond \n")
        << "Ctrl+Return adds no line";
}

TEST_F(FeedbackWindowTest, WhileSendingTheButtonSaysSoAndTheStatusIsBlank)
{
    show();
    type("Nice app");
    QTest::mouseClick(&form().sendButton().button(), Qt::LeftButton);
    drainMainLoop();
    EXPECT_EQ(model().phase(), Phase::sending);
    EXPECT_EQ(form().sendButton().button().text(), "Sending\u2026");
    EXPECT_FALSE(form().sendButton().button().isEnabled());
    EXPECT_EQ(statusText(), " ");
    pressCtrlReturn();
    EXPECT_EQ(sender.reports.size(), 1u);
}

TEST_F(FeedbackWindowTest, ASuccessThanksHidesTheWindowAfterTheDelayAndTheNextOpeningIsEmpty)
{
    show();
    form().kindSwitch().segment(1).click();
    type("Nice app");
    QTest::keyClicks(&form().emailField().editor(), "me@example.org");
    form().sendButton().button().click();
    drainMainLoop();
    sender.answer(true);
    EXPECT_EQ(model().phase(), Phase::sent);
    EXPECT_EQ(statusText(), "Sent \u2014 thank you! \u2713");
    EXPECT_EQ(form().statusLine().text().color(), Theme::ok());
    EXPECT_EQ(form().sendButton().button().text(), "Send Ctrl+\u21A9");
    EXPECT_LT(form().statusLine().opacity(), 1.0) << "the thanks fades in";

    clock.advance(1199ms);
    drainMainLoop();
    EXPECT_TRUE(window().isVisible());
    EXPECT_DOUBLE_EQ(form().statusLine().opacity(), 1.0);
    clock.advance(1ms);
    drainMainLoop();
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(controller->model(), nullptr);
    EXPECT_EQ(controller->form(), nullptr);

    show();
    ASSERT_NE(controller->model(), nullptr);
    EXPECT_EQ(model().kindIndex(), 0);
    EXPECT_EQ(model().message(), "");
    EXPECT_EQ(form().emailField().editor().text(), "");
    EXPECT_EQ(statusText(), " ");
}

TEST_F(FeedbackWindowTest, AFailureKeepsTheDraftAndLetsTheUserSendAgain)
{
    show();
    type("Crash on start");
    form().sendButton().button().click();
    drainMainLoop();
    sender.answer(false);
    EXPECT_EQ(model().phase(), Phase::failed);
    EXPECT_EQ(statusText(), "Couldn\u2019t send \u2014 check your connection and try again.");
    EXPECT_EQ(form().statusLine().text().lines(), KitText::Lines::wrap);
    EXPECT_EQ(form().messageEditor().editor().toPlainText(), "Crash on start");
    EXPECT_TRUE(form().sendButton().button().isEnabled());

    closeByButton();
    show();
    EXPECT_EQ(statusText(), "Couldn\u2019t send \u2014 check your connection and try again.")
        << "a failed draft shows its failure again";
    form().sendButton().button().click();
    drainMainLoop();
    EXPECT_EQ(sender.reports.size(), 2u);
}

TEST_F(FeedbackWindowTest, ALongPasteKeepsTheFirstFourThousandCharactersWithoutSplittingOne)
{
    show();
    // 3,999 letters, then family emoji of several code points each: the cut keeps exactly one whole.
    const QString family = QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    QString paste(3999, QLatin1Char('a'));
    for (int i = 0; i < 1001; ++i) {
        paste += family;
    }
    type(paste);
    const QString expected = QString(3999, QLatin1Char('a')) + family;
    EXPECT_EQ(form().messageEditor().editor().toPlainText(), expected);
    EXPECT_EQ(model().message(), expected.toStdString());

    type("more");
    EXPECT_EQ(model().message(), expected.toStdString()) << "typing at the limit has no effect";
}

TEST_F(FeedbackWindowTest, ClosingDuringTheThanksDropsTheDraftAndTheLateHideLeavesANewFormAlone)
{
    show();
    type("Nice app");
    form().sendButton().button().click();
    drainMainLoop();
    sender.answer(true);
    ASSERT_EQ(model().phase(), Phase::sent);
    closeByButton();
    EXPECT_EQ(controller->model(), nullptr);

    show();
    FeedbackModel* fresh = controller->model();
    ASSERT_NE(fresh, nullptr);
    type("second thought");
    clock.advance(2s);
    drainMainLoop();
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(controller->model(), fresh);
    EXPECT_EQ(model().message(), "second thought");
}

TEST_F(FeedbackWindowTest, ASendStillRunningWhenClosedKeepsItsDraftMarkedFailed)
{
    show();
    type("Crash on start");
    form().sendButton().button().click();
    drainMainLoop();
    closeByButton();
    ASSERT_NE(controller->model(), nullptr);
    sender.answer(false);
    show();
    EXPECT_EQ(model().phase(), Phase::failed);
    EXPECT_EQ(model().message(), "Crash on start");
}

TEST_F(FeedbackWindowTest, AWindowOffEveryScreenComesBackCentred)
{
    show();
    closeByButton();
    window().move(-20000, -20000);
    show();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.intersects(window().frameGeometry()));
    EXPECT_NEAR(window().frameGeometry().center().x(), screen.center().x(), 1);

    window().move(screen.topLeft() + QPoint(5, 5));
    show();
    EXPECT_EQ(window().pos(), screen.topLeft() + QPoint(5, 5)) << "a window on a screen stays where it is";
}

TEST_F(FeedbackWindowTest, APressOnTheBackgroundMovesTheWindowAndOneInTheMessageBoxDoesNot)
{
    show();
    auto* stage = window().findChild<WindowDragArea*>();
    ASSERT_NE(stage, nullptr);
    QSignalSpy moves(stage, &WindowDragArea::moveRequested);
    QTest::mousePress(&form(), Qt::LeftButton, {}, QPoint(5, form().height() / 2));
    QTest::mouseRelease(&form(), Qt::LeftButton, {}, QPoint(5, form().height() / 2));
    EXPECT_EQ(moves.count(), 1);

    FeedbackMessageEditor& box = form().messageEditor();
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(moves.count(), 1);
    EXPECT_TRUE(box.editor().hasFocus());
}

TEST_F(FeedbackWindowTest, TheWindowButtonsMinimiseAndZoom)
{
    show();
    window().buttons().zoomButton().click();
    drainMainLoop();
    EXPECT_TRUE(window().isMaximized());
    window().buttons().zoomButton().click();
    drainMainLoop();
    EXPECT_FALSE(window().isMaximized());
    window().buttons().minimiseButton().click();
    drainMainLoop();
    EXPECT_TRUE(window().isMinimized());
}

} // namespace
} // namespace tessary
