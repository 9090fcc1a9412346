#include "Platform/Notifications/DBusNotificationCenter.h"
#include "support/MainLoop.h"
#include "support/NotificationServer.h"
#include "support/TestDesktop.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <regex>

namespace tessary::platform {
namespace {

// dbus-monitor on the session bus, watching the notification interface and every method return; what it
// printed so far.
class NotificationsMonitor {
public:
    NotificationsMonitor()
        : process_({ "dbus-monitor", "--session", "interface='org.freedesktop.Notifications'",
                       "type='method_return'" },
            Process::Options { Process::Stream::null, Process::Stream::pipe, Process::Stream::null })
    {
        // The monitor's own name change shows that it is attached.
        waitFor("NameLost");
    }
    ~NotificationsMonitor()
    {
        process_.terminate();
        process_.wait();
    }

    // Reads until the output holds `text`; false when it did not within the guard.
    bool waitFor(const std::string& text)
    {
        for (int attempt = 0; attempt < 200 && output_.find(text) == std::string::npos; ++attempt) {
            process_.readOutput(output_, std::chrono::milliseconds(50));
        }
        return output_.find(text) != std::string::npos;
    }
    const std::string& output() const { return output_; }

private:
    Process process_;
    std::string output_;
};

class NotificationDesktopTest : public ::testing::Test {
protected:
    // One desktop for the whole program, stopped at exit: the session bus Qt connects to first is the one
    // it keeps, also across repeats of the tests.
    static testing::TestDesktop& desktop()
    {
        static testing::TestDesktop instance(testing::TestDesktop::Services::accessibility);
        return instance;
    }

    void post(DBusNotificationCenter& center, const NotificationContent& content)
    {
        testing::runOnMain([&]() -> Async<void> { co_await center.post(content); });
    }

    const NotificationContent notice { "tessary.notice.n1", "R&D <beta>", "<b>new</b> & <a href='x'>y</a>",
        { { "noticeID", "n1" } } };
};

TEST_F(NotificationDesktopTest, AMarkupDaemonGetsAnEscapedBodyAndReportsClicks)
{
    testing::NotificationServer server(desktop().folder());
    DBusNotificationCenter center;
    std::vector<std::pair<std::string, NotificationContent::UserInfo>> activations;
    center.setActivationHandler(
        [&](const std::string& identifier, const NotificationContent::UserInfo& info) {
            activations.emplace_back(identifier, info);
        });
    EXPECT_EQ(testing::runOnMain(
                  [&]() -> Async<NotificationAuthorization> { co_return co_await center.authorization(); }),
        NotificationAuthorization::notDetermined);
    EXPECT_TRUE(
        testing::runOnMain([&]() -> Async<bool> { co_return co_await center.requestAuthorization(); }));

    NotificationsMonitor monitor;
    post(center, notice);
    ASSERT_TRUE(monitor.waitFor("int32 -1"));
    const auto& wire = monitor.output();
    EXPECT_NE(wire.find("string \"Tessary\""), std::string::npos) << wire;
    EXPECT_NE(wire.find("string \"R&D <beta>\""), std::string::npos) << "the summary is plain text\n" << wire;
    EXPECT_NE(wire.find("string \"&lt;b&gt;new&lt;/b&gt; &amp; &lt;a href=&apos;x&apos;&gt;y&lt;/a&gt;\""),
        std::string::npos)
        << wire;
    EXPECT_NE(wire.find("string \"default\"\n      string \"Open\""), std::string::npos) << wire;
    EXPECT_NE(wire.find("string \"desktop-entry\"\n         variant             string \"tessary\""),
        std::string::npos)
        << wire;
    std::smatch call;
    ASSERT_TRUE(
        std::regex_search(wire, call, std::regex("method call [^\n]* serial=([0-9]+)[^\n]*member=Notify")))
        << wire;
    auto answer = "reply_serial=" + call[1].str() + "\n";
    ASSERT_TRUE(monitor.waitFor(answer)) << monitor.output();
    EXPECT_TRUE(std::regex_search(monitor.output(), std::regex(answer + "   uint32 [1-9]")))
        << "the daemon answers with the notification's id\n"
        << monitor.output();

    testing::pumpUntil([&] {
        return testing::NotificationServer::control({ "count", "displayed" }) == "1\n";
    });
    testing::NotificationServer::control({ "action", "0" });
    testing::pumpUntil([&] { return !activations.empty(); });
    ASSERT_EQ(activations.size(), 1u);
    EXPECT_EQ(activations[0].first, "tessary.notice.n1");
    EXPECT_EQ(activations[0].second, (NotificationContent::UserInfo { { "noticeID", "n1" } }));

    testing::NotificationServer::control({ "close-all" });
    testing::pumpUntil([&] { return testing::NotificationServer::control({ "count", "history" }) == "1\n"; });
    auto history = nlohmann::json::parse(testing::NotificationServer::control({ "history" }));
    const auto& entry = history.at("data").at(0).at(0);
    // The daemon shows the summary as it was sent, not as markup.
    EXPECT_EQ(entry.at("summary").at("data").get<std::string>(), "R&D <beta>");
    // The daemon shows the body's tags as text.
    auto message = entry.at("message").at("data").get<std::string>();
    EXPECT_EQ(message.find("<b>new</b>"), std::string::npos) << message;
    EXPECT_NE(message.find("&lt;b&gt;new&lt;/b&gt;"), std::string::npos) << message;
}

TEST_F(NotificationDesktopTest, ADaemonWithoutBodyMarkupGetsTheBodyAsWritten)
{
    testing::NotificationServer server(desktop().folder(), false);
    DBusNotificationCenter center;
    NotificationsMonitor monitor;
    post(center, notice);
    ASSERT_TRUE(monitor.waitFor("int32 -1"));
    EXPECT_NE(monitor.output().find("string \"<b>new</b> & <a href='x'>y</a>\""), std::string::npos)
        << monitor.output();
}

TEST_F(NotificationDesktopTest, ARepeatedIdentifierReplacesItsNotification)
{
    testing::NotificationServer server(desktop().folder());
    DBusNotificationCenter center;
    post(center, notice);
    auto updated = notice;
    updated.title = "Updated";
    post(center, updated);
    post(center, { "tessary.notice.n2", "Other", "Body", {} });
    testing::pumpUntil([&] {
        return testing::NotificationServer::control({ "count", "displayed" }) == "2\n";
    });
    testing::NotificationServer::control({ "close-all" });
    testing::pumpUntil([&] { return testing::NotificationServer::control({ "count", "history" }) == "2\n"; });
    auto history = nlohmann::json::parse(testing::NotificationServer::control({ "history" }));
    std::vector<std::string> summaries;
    for (const auto& entry : history.at("data").at(0)) {
        summaries.push_back(entry.at("summary").at("data").get<std::string>());
    }
    std::sort(summaries.begin(), summaries.end());
    EXPECT_EQ(summaries, (std::vector<std::string> { "Other", "Updated" }));
}

} // namespace
} // namespace tessary::platform
