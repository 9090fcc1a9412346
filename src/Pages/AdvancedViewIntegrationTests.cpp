// The Advanced page against the real desktop: the notification switch asks dunst on a private session bus,
// or finds no server on a bus without one, and "Open" hands the recordings folder to xdg-open (a stub first
// on PATH) from a page on a real X display.
#include "Components/KitTestState.h"
#include "Components/SelChip.h"
#include "Components/WMToggle.h"
#include "Data/RecordingStore.h"
#include "Foundation/ManualClock.h"
#include "Foundation/Process.h"
#include "Pages/AdvancedPages.h"
#include "Pages/AdvancedView.h"
#include "Platform/Notifications/DBusNotificationCenter.h"
#include "Theme/FrameTicker.h"
#include "support/DesktopSuite.h"
#include "support/MainLoop.h"
#include "support/NotificationServer.h"
#include "support/TemporaryFolder.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace tessary {
namespace {

namespace fs = std::filesystem;

const char* const advancedOpenDataVariable = "TESSARY_ADVANCED_TEST_DATA";
const char* const advancedOpenAskedVariable = "TESSARY_ADVANCED_TEST_ASKED";

// A page of one test, its state and its stores.
struct AdvancedDesktopPage {
    explicit AdvancedDesktopPage(platform::NotificationCenter& notifications,
        AdvancedPageServices::FolderOpener opener = {}, fs::path dataFolder = {})
        : data(dataFolder.empty() ? fs::path(folder.path()) : std::move(dataFolder))
        , recordings(clock, data)
        , view(ticker, test.state,
              AdvancedPageServices {
                  test.state.settings(), recordings, notifications, data, std::move(opener) })
    {
        view.resize(760, 1400);
        view.show();
        testing::drainMainLoop();
    }

    std::optional<bool> storedFlag() const
    {
        return test.state.settings().boolean(AdvancedView::noticesEnabledKey);
    }

    testing::TemporaryFolder folder { "advanced-desktop" };
    fs::path data;
    ManualClock clock;
    FrameTicker ticker { clock };
    testing::KitTestState test { clock };
    RecordingStore recordings;
    AdvancedView view;
};

class AdvancedNotificationsOnTheDesktop
    : public testing::DesktopSuite<testing::TestDesktop::Services::accessibility> {
protected:
};

TEST_F(AdvancedNotificationsOnTheDesktop, OnStaysOnWhileDunstAnswers)
{
    testing::NotificationServer server(desktop->folder());
    platform::DBusNotificationCenter center;
    AdvancedDesktopPage page(center);
    page.view.notificationsToggle().click();
    ASSERT_TRUE(testing::pumpUntil([&] { return page.storedFlag().has_value(); }));
    EXPECT_EQ(page.storedFlag(), true);
    EXPECT_TRUE(page.view.noticeBannersEnabled());
    EXPECT_EQ(page.test.state.toast(), std::nullopt);
}

// A session bus of its own that knows no activatable services, so no notification server can be started on
// demand; the page runs against it in a second run of this program.
TEST(AdvancedNotificationsWithoutAServer, TheSwitchTurnsOffStoresFalseAndToasts)
{
    testing::TemporaryFolder folder { "advanced-bare-bus" };
    // Socket paths are short: not inside the test's folder.
    const fs::path socket = fs::temp_directory_path() / ("tessary-bus-" + std::to_string(::getpid()));
    fs::remove(socket);
    const fs::path config = folder.path() / "bus.conf";
    std::ofstream(config)
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>session</type><listen>unix:path="
        << socket.string()
        << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
           "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
           "<allow own=\"*\"/></policy></busconfig>\n";
    Process bus({ "dbus-daemon", "--nofork", "--nopidfile", "--config-file=" + config.string() },
        Process::Options { Process::Stream::null, Process::Stream::null, Process::Stream::null });
    // Guards a broken daemon only; the socket appears within milliseconds.
    for (int attempt = 0; attempt < 200 && !fs::exists(socket); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_TRUE(fs::exists(socket));

    Process::Options options { Process::Stream::null, Process::Stream::pipe, Process::Stream::pipe };
    options.environment["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + socket.string();
    auto result
        = Process::run({ fs::read_symlink("/proc/self/exe").string(),
                           "--gtest_filter=AdvancedNotificationsWithoutAServer.DISABLED_PageOnTheBareBus",
                           "--gtest_also_run_disabled_tests" },
            options);
    bus.terminate();
    bus.wait();
    fs::remove(socket);
    EXPECT_TRUE(result.exit.succeeded()) << result.output << result.errorOutput;
    EXPECT_NE(result.output.find("[  PASSED  ] 1 test"), std::string::npos) << result.output;
}

// The half that runs on the bare bus, started by the test above.
TEST(AdvancedNotificationsWithoutAServer, DISABLED_PageOnTheBareBus)
{
    platform::DBusNotificationCenter center;
    AdvancedDesktopPage page(center);
    page.view.notificationsToggle().click();
    EXPECT_TRUE(page.view.noticeBannersEnabled());
    ASSERT_TRUE(testing::pumpUntil([&] { return page.storedFlag().has_value(); }));
    EXPECT_EQ(page.storedFlag(), false);
    EXPECT_FALSE(page.view.noticeBannersEnabled());
    EXPECT_EQ(page.test.state.toast(), "Enable Tessary notifications in your desktop's settings");
}

// Runs the page under a private X display with a stub xdg-open first on PATH; the stub writes what it was
// asked to open.
TEST(AdvancedOpenOnTheDesktop, XdgOpenGetsTheRecordingsFolderCreatedBefore)
{
    testing::TemporaryFolder data { "advanced-open-data" };
    testing::TemporaryFolder bin { "advanced-open-bin" };
    const fs::path asked = bin.path() / "asked";
    const fs::path stub = bin.path() / "xdg-open";
    std::ofstream(stub) << "#!/bin/sh\n"
                           "if [ -d \"${1#file://}\" ]; then echo \"$1 dir\"; else echo \"$1 missing\"; fi > "
                        << asked.string() << ".part && mv " << asked.string() << ".part " << asked.string()
                        << "\n";
    fs::permissions(stub, fs::perms::owner_all);

    testing::TestDesktop desktop;
    Process::Options options { Process::Stream::null, Process::Stream::pipe, Process::Stream::pipe };
    options.environment = desktop.environment();
    options.environment["QT_QPA_PLATFORM"] = "xcb";
    options.environment["PATH"] = bin.path().string() + ":" + std::string(std::getenv("PATH"));
    options.environment[advancedOpenDataVariable] = data.path().string();
    options.environment[advancedOpenAskedVariable] = asked.string();
    auto result = Process::run({ fs::read_symlink("/proc/self/exe").string(),
                                   "--gtest_filter=AdvancedOpenOnTheDesktop.DISABLED_PageUnderTheDisplay",
                                   "--gtest_also_run_disabled_tests" },
        options);
    EXPECT_TRUE(result.exit.succeeded()) << result.output << result.errorOutput;
    EXPECT_NE(result.output.find("[  PASSED  ] 1 test"), std::string::npos) << result.output;

    std::ifstream answer(asked);
    std::stringstream text;
    text << answer.rdbuf();
    EXPECT_EQ(text.str(), "file://" + (data.path() / "recordings").string() + " dir\n");
}

// The half that runs on the private display, started by the test above.
TEST(AdvancedOpenOnTheDesktop, DISABLED_PageUnderTheDisplay)
{
    const char* dataVariable = std::getenv(advancedOpenDataVariable);
    ASSERT_NE(dataVariable, nullptr);
    ASSERT_EQ(QApplication::platformName(), "xcb");
    const fs::path dataFolder(dataVariable);
    ASSERT_FALSE(fs::exists(dataFolder / "recordings"));
    const char* askedVariable = std::getenv(advancedOpenAskedVariable);
    ASSERT_NE(askedVariable, nullptr);
    const fs::path asked(askedVariable);

    struct NoCenter final : platform::NotificationCenter {
        Async<platform::NotificationAuthorization> authorization() override
        {
            co_return platform::NotificationAuthorization::notDetermined;
        }
        Async<bool> requestAuthorization() override { co_return false; }
        Async<void> post(const platform::NotificationContent&) override { co_return; }
        void setActivationHandler(ActivationHandler) override { }
    } center;
    AdvancedDesktopPage page(center, AdvancedPages::desktopFolderOpener(), dataFolder);
    page.view.openFolderChip().click();
    EXPECT_TRUE(fs::is_directory(dataFolder / "recordings"));
    EXPECT_TRUE(testing::pumpUntil([&] { return fs::exists(asked); }));
}

} // namespace
} // namespace tessary
