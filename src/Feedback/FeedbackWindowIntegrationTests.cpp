// The feedback window on a private desktop (Xvfb and openbox): what the window manager sees of it, read with
// xprop, and a report sent through the real service client to a local service on 127.0.0.1.
#include "Components/KitText.h"
#include "Components/ToyButton.h"
#include "Feedback/FeedbackMessageEditor.h"
#include "Feedback/FeedbackSendButton.h"
#include "Feedback/FeedbackStatusLine.h"
#include "Feedback/FeedbackView.h"
#include "Feedback/FeedbackWindow.h"
#include "Feedback/FeedbackWindowController.h"
#include "Foundation/ManualClock.h"
#include "Foundation/Process.h"
#include "Maker/GateClient.h"
#include "Theme/FrameTicker.h"
#include "support/GateService.h"
#include "support/MainLoop.h"

#include <QPlainTextEdit>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace tessary {
namespace {

std::string feedbackTool(const std::vector<std::string>& arguments)
{
    auto result = Process::run(arguments);
    EXPECT_TRUE(result.exit.succeeded()) << arguments.front() << ": " << result.errorOutput;
    return result.output;
}

std::string feedbackHex(std::uint32_t window)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", window);
    return text;
}

std::optional<std::uint32_t> activeWindow()
{
    const std::string line = feedbackTool({ "xprop", "-root", "_NET_ACTIVE_WINDOW" });
    std::smatch found;
    if (!std::regex_search(line, found, std::regex("# (0x[0-9a-f]+)"))) {
        return std::nullopt;
    }
    return std::uint32_t(std::stoul(found[1].str(), nullptr, 16));
}

class FeedbackWindowDesktopTest : public ::testing::Test {
protected:
    ~FeedbackWindowDesktopTest() override
    {
        controller.reset();
        testing::drainMainLoop();
    }

    // Types a message into a freshly opened window and sends it.
    void sendReport(const QString& message)
    {
        controller->show();
        testing::drainMainLoop();
        controller->form()->messageEditor().editor().insertPlainText(message);
        controller->form()->sendButton().button().click();
        ASSERT_TRUE(testing::pumpUntil(
            [&] { return controller->model()->phase() != FeedbackModel::Phase::sending; }));
    }

    QString statusText() const { return controller->form()->statusLine().text().text(); }

    ManualClock clock;
    FrameTicker ticker { clock };
    testing::GateService service;
    GateClient client { service.baseURL() };
    std::unique_ptr<FeedbackWindowController> controller = std::make_unique<FeedbackWindowController>(ticker,
        clock, [client = client](std::string kind, std::string message, std::optional<std::string> email) {
            return client.sendFeedback(std::move(kind), std::move(message), std::move(email));
        });
};

TEST_F(FeedbackWindowDesktopTest, TheWindowMapsNamedActiveAndWithItsMinimumSize)
{
    controller->show();
    const auto window = std::uint32_t(controller->window().winId());
    EXPECT_TRUE(testing::pumpUntil([&] { return activeWindow() == window; }));
    const std::string name = feedbackTool({ "xprop", "-id", feedbackHex(window), "_NET_WM_NAME" });
    EXPECT_NE(name.find("\"Send feedback\""), std::string::npos) << name;
    const QSize size = controller->window().minimumSize();
    ASSERT_GT(size.height(), 0);
    const std::string hints = feedbackTool({ "xprop", "-id", feedbackHex(window), "WM_NORMAL_HINTS" });
    const std::string minimum
        = "minimum size: " + std::to_string(size.width()) + " by " + std::to_string(size.height());
    EXPECT_NE(hints.find(minimum), std::string::npos) << hints;
}

TEST_F(FeedbackWindowDesktopTest, AReportReachesTheServiceTrimmedAndTheThanksShows)
{
    sendReport(QStringLiteral("  The pill flickers\n"));
    EXPECT_EQ(controller->model()->phase(), FeedbackModel::Phase::sent);
    EXPECT_EQ(statusText(), FeedbackStatusLine::sentText);
    const auto received = service.feedback();
    ASSERT_EQ(received.size(), 1u);
    const auto body = nlohmann::json::parse(received[0].body);
    EXPECT_EQ(body.at("kind"), "feedback");
    EXPECT_EQ(body.at("message"), "The pill flickers");
}

TEST_F(FeedbackWindowDesktopTest, AServerErrorShowsTheFailureLine)
{
    service.answerFeedback({ 500, "" });
    sendReport(QStringLiteral("The pill flickers"));
    EXPECT_EQ(controller->model()->phase(), FeedbackModel::Phase::failed);
    EXPECT_EQ(statusText(), FeedbackStatusLine::failedText);
    EXPECT_EQ(controller->form()->messageEditor().editor().toPlainText(), "The pill flickers");
}

} // namespace
} // namespace tessary
