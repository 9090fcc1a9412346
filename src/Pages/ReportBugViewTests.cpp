#include "Components/KitTestState.h"
#include "Components/KitText.h"
#include "Components/PaneHeader.h"
#include "Components/SegControl.h"
#include "Components/SegmentButton.h"
#include "Components/ToyButton.h"
#include "Components/WMTextField.h"
#include "Feedback/FeedbackMessageEditor.h"
#include "Feedback/FeedbackSendButton.h"
#include "Feedback/FeedbackStatusLine.h"
#include "Feedback/FeedbackTestSender.h"
#include "Feedback/FeedbackView.h"
#include "Feedback/FeedbackWindowController.h"
#include "Pages/ModelsBugReport.h"
#include "Pages/ReportBugView.h"
#include "Theme/FrameTicker.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using Phase = FeedbackModel::Phase;
using testing::drainMainLoop;

class ReportBugViewTest : public ::testing::Test {
protected:
    ReportBugViewTest() { state.setFeedbackSender(sender.sender()); }
    ~ReportBugViewTest() override
    {
        window.reset();
        drainMainLoop();
    }

    void open()
    {
        window = std::make_unique<QWidget>();
        window->resize(760, 600);
        auto* layout = new QVBoxLayout(window.get());
        view = new ReportBugView(ticker, state);
        layout->addWidget(view);
        window->show();
        drainMainLoop();
    }

    void type(const QString& text)
    {
        view->messageEditor().editor().setFocus();
        view->messageEditor().editor().insertPlainText(text);
    }

    void sendAndAnswer(bool accepted)
    {
        view->sendButton().button().click();
        drainMainLoop();
        sender.answer(accepted);
    }

    FeedbackModel& draft() { return state.bugReportDraft(); }
    QString statusText() const { return view->statusLine().text().text(); }

    ManualClock clock;
    FrameTicker ticker { clock };
    testing::FeedbackTestSender sender;
    testing::KitTestState test { clock };
    AppState& state = test.state;
    std::unique_ptr<QWidget> window;
    ReportBugView* view = nullptr;
};

TEST_F(ReportBugViewTest, ThePageOpensOnBugReportUnderItsHeader)
{
    open();
    EXPECT_EQ(draft().kindIndex(), 1);
    EXPECT_DOUBLE_EQ(view->kindSwitch().highlight(1), 1.0);
    auto* header = view->findChild<PaneHeader*>();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->titleText().text(), "Report a bug");
    EXPECT_EQ(header->subtitleText().text(), "Goes straight to us. Include steps if you can.");
    EXPECT_TRUE(view->messageEditor().placeholder().isVisible());
    EXPECT_EQ(view->messageEditor().placeholder().text(), ReportBugView::placeholderText);
    EXPECT_EQ(view->sendButton().button().toolTip(), "Send this report (Ctrl+\u21A9)");
}

TEST_F(ReportBugViewTest, ASuccessEmptiesTheFormAfterTheThanksAndKeepsTheChosenKind)
{
    open();
    view->kindSwitch().segment(0).click();
    type("Pasting into the terminal adds a space");
    QTest::keyClicks(&view->emailField().editor(), "me@example.org");
    sendAndAnswer(true);
    ASSERT_EQ(sender.reports.size(), 1u);
    EXPECT_EQ(sender.reports[0].kind, "feedback");
    EXPECT_EQ(statusText(), "Sent \u2014 thank you! \u2713");
    EXPECT_DOUBLE_EQ(view->statusLine().opacity(), 1.0) << "the page shows the thanks without a fade";

    clock.advance(1199ms);
    drainMainLoop();
    EXPECT_EQ(draft().phase(), Phase::sent);
    clock.advance(1ms);
    drainMainLoop();
    EXPECT_EQ(draft().phase(), Phase::idle);
    EXPECT_EQ(draft().kindIndex(), 0);
    EXPECT_EQ(view->messageEditor().editor().toPlainText(), "");
    EXPECT_TRUE(view->messageEditor().placeholder().isVisible());
    EXPECT_EQ(view->emailField().editor().text(), "");
    EXPECT_EQ(statusText(), " ");
    EXPECT_FALSE(view->sendButton().button().isEnabled());
    EXPECT_DOUBLE_EQ(view->sendButton().opacity(), FeedbackSendButton::disabledOpacity);
}

TEST_F(ReportBugViewTest, EachShowingInstallsTheEmptyingAgain)
{
    open();
    draft().setOnSent({});
    window->hide();
    window->show();
    drainMainLoop();
    type("Crash");
    sendAndAnswer(true);
    clock.advance(1200ms);
    drainMainLoop();
    EXPECT_EQ(draft().phase(), Phase::idle);
    EXPECT_EQ(draft().message(), "");
}

TEST_F(ReportBugViewTest, AFailureKeepsTextAndEmail)
{
    open();
    type("Crash");
    QTest::keyClicks(&view->emailField().editor(), "me@example.org");
    sendAndAnswer(false);
    EXPECT_EQ(statusText(), "Couldn\u2019t send \u2014 check your connection and try again.");
    EXPECT_EQ(view->messageEditor().editor().toPlainText(), "Crash");
    EXPECT_EQ(view->emailField().editor().text(), "me@example.org");
    EXPECT_TRUE(view->sendButton().button().isEnabled());
    clock.advance(5s);
    drainMainLoop();
    EXPECT_EQ(draft().message(), "Crash");
}

TEST_F(ReportBugViewTest, TheDraftOutlivesThePageAndASendInFlightStillEmptiesIt)
{
    open();
    type("Half a report");
    window.reset();
    open();
    EXPECT_EQ(view->messageEditor().editor().toPlainText(), "Half a report");

    sendAndAnswer(true);
    window.reset();
    clock.advance(1200ms);
    drainMainLoop();
    EXPECT_EQ(draft().message(), "");
    EXPECT_EQ(draft().phase(), Phase::idle);
}

TEST_F(ReportBugViewTest, APrefillReplacesTheMessageWithItsThreeLinesAndKeepsTheEmail)
{
    open();
    view->kindSwitch().segment(0).click();
    type("something else");
    QTest::keyClicks(&view->emailField().editor(), "me@example.org");
    ModelsBugReport::file(state, ModelsBugReport::tierMessage("Qwen 4B", "The download stalled."));
    EXPECT_EQ(state.pane(), Pane::reportBug);
    EXPECT_EQ(draft().kindIndex(), 1);
    EXPECT_EQ(view->messageEditor().editor().toPlainText(),
        "Model download issue: Qwen 4B\nError: The download stalled.\nWhat I was doing: ");
    EXPECT_EQ(view->emailField().editor().text(), "me@example.org");
    EXPECT_FALSE(view->messageEditor().placeholder().isVisible());
}

TEST_F(ReportBugViewTest, ThePageAndTheFeedbackWindowSendTheirDraftsIndependently)
{
    testing::FeedbackTestSender windowSender;
    FeedbackWindowController feedback(ticker, clock, windowSender.sender());
    feedback.show();
    drainMainLoop();
    feedback.form()->messageEditor().editor().insertPlainText("from the window");
    open();
    type("from the page");

    feedback.form()->sendButton().button().click();
    view->sendButton().button().click();
    drainMainLoop();
    ASSERT_EQ(windowSender.reports.size(), 1u);
    ASSERT_EQ(sender.reports.size(), 1u);
    EXPECT_EQ(windowSender.reports[0].message, "from the window");
    EXPECT_EQ(sender.reports[0].message, "from the page");

    windowSender.answer(false);
    EXPECT_EQ(feedback.model()->phase(), Phase::failed);
    EXPECT_EQ(draft().phase(), Phase::sending);
    sender.answer(true);
    clock.advance(1200ms);
    drainMainLoop();
    EXPECT_EQ(draft().message(), "");
    EXPECT_EQ(feedback.model()->message(), "from the window");
}

} // namespace
} // namespace tessary
