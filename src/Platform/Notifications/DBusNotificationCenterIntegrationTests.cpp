#include "Platform/Notifications/DBusNotificationCenter.h"
#include "support/MainLoop.h"
#include "support/NotificationServer.h"
#include "support/TestDesktop.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessary::platform {
namespace {

// One desktop for the program: the session bus Qt connects to first is the one it keeps.
class NotificationDesktopTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        desktop = new testing::TestDesktop(testing::TestDesktop::Services::accessibility);
    }
    static void TearDownTestSuite()
    {
        delete desktop;
        desktop = nullptr;
    }
    static testing::TestDesktop* desktop;
};

testing::TestDesktop* NotificationDesktopTest::desktop = nullptr;

TEST_F(NotificationDesktopTest, PostsEscapedMarkupAndReportsClicks)
{
    testing::NotificationServer server(desktop->folder());
    DBusNotificationCenter center;
    std::vector<std::string> activations;
    center.setActivationHandler([&](const std::string& identifier) { activations.push_back(identifier); });

    EXPECT_EQ(testing::runOnMain(
                  [&]() -> Async<NotificationAuthorization> { co_return co_await center.authorization(); }),
        NotificationAuthorization::notDetermined);
    EXPECT_TRUE(
        testing::runOnMain([&]() -> Async<bool> { co_return co_await center.requestAuthorization(); }));
    NotificationContent notice { "notice-7", "New notice",
        "<b>bold</b> & <a href=\"https://x.invalid\">link</a>" };
    testing::runOnMain([&]() -> Async<void> { co_await center.post(notice); });

    testing::pumpUntil([&] {
        return testing::NotificationServer::control({ "count", "displayed" }) == "1\n";
    });
    testing::NotificationServer::control({ "action", "0" });
    testing::pumpUntil([&] { return !activations.empty(); });
    EXPECT_EQ(activations, std::vector<std::string> { "notice-7" });

    testing::NotificationServer::control({ "close-all" });
    testing::pumpUntil([&] { return testing::NotificationServer::control({ "count", "history" }) == "1\n"; });
    auto history = nlohmann::json::parse(testing::NotificationServer::control({ "history" }));
    const auto& entry = history.at("data").at(0).at(0);
    EXPECT_EQ(entry.at("summary").at("data"), "New notice");
    EXPECT_EQ(entry.at("body").at("data"),
        "&lt;b&gt;bold&lt;/b&gt; &amp; &lt;a href=&quot;https://x.invalid&quot;&gt;link&lt;/a&gt;");
    // The daemon's own format marks up the summary; the body's tags stay text.
    auto message = entry.at("message").at("data").get<std::string>();
    EXPECT_EQ(message.find("<b>bold</b>"), std::string::npos) << message;
    EXPECT_NE(message.find("&lt;b&gt;bold&lt;/b&gt;"), std::string::npos) << message;
}

} // namespace
} // namespace tessary::platform
