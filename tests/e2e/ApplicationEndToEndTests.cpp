// The built application on a private desktop (openbox, a session bus with the accessibility bus switched
// on, our status notifier watcher) and a private sound server with a virtual microphone, over temporary
// XDG folders where setup was completed unless a test says otherwise: what it puts on the desktop at
// launch, the page it opens without a cleanup model, the setup window of a first start, a second start,
// and its two ways out.
#include "Foundation/BuildInfo.h"
#include "Foundation/IniSettingsStore.h"
#include "Foundation/Process.h"
#include "Platform/SingleInstance/SingleInstance.h"
#include "support/AccessibilityTestApp.h"
#include "support/MainLoop.h"
#include "support/PulseAudioServer.h"
#include "support/StatusNotifierWatcher.h"
#include "support/TemporaryFolder.h"
#include "support/TestDesktop.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atspi/atspi.h>
#include <chrono>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using testing::DBusMenuNode;

constexpr const char* menuInterface = "com.canonical.dbusmenu";
// The pill's panel is a square of this side; the main window is never that size.
constexpr int pillPanelSide = 400;

std::string run(const std::vector<std::string>& arguments)
{
    const auto result = Process::run(arguments);
    EXPECT_TRUE(result.exit.succeeded()) << arguments.front() << ": " << result.errorOutput;
    return result.output;
}

// The mapped top-level windows of a process, by their _NET_WM_PID.
std::vector<std::string> visibleWindows(pid_t pid)
{
    const auto result
        = Process::run({ "xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid), "" });
    std::vector<std::string> windows;
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) {
            windows.push_back(line);
        }
    }
    return windows;
}

// "Map State", "Width" and "Height" of a window as xwininfo reports them.
struct WindowInfo {
    bool viewable = false;
    int width = 0;
    int height = 0;
};

WindowInfo windowInfo(const std::string& window)
{
    const auto text = Process::run({ "xwininfo", "-id", window }).output;
    WindowInfo info;
    info.viewable = text.find("Map State: IsViewable") != std::string::npos;
    std::smatch match;
    if (std::regex_search(text, match, std::regex(R"(Width: (\d+)\s+Height: (\d+))"))) {
        info.width = std::stoi(match[1]);
        info.height = std::stoi(match[2]);
    }
    return info;
}

std::string windowName(const std::string& window)
{
    return Process::run({ "xdotool", "getwindowname", window }).output;
}

std::optional<unsigned long> activeWindow()
{
    const auto text = Process::run({ "xprop", "-root", "_NET_ACTIVE_WINDOW" }).output;
    std::smatch match;
    if (!std::regex_search(text, match, std::regex(R"(# (0x[0-9a-f]+))"))) {
        return std::nullopt;
    }
    return std::stoul(match[1], nullptr, 16);
}

void collectChecked(AtspiAccessible* node, std::vector<std::string>& names, int depth)
{
    constexpr int deepest = 40;
    if (depth > deepest) {
        return;
    }
    if (AtspiStateSet* states = atspi_accessible_get_state_set(node)) {
        if (atspi_state_set_contains(states, ATSPI_STATE_CHECKED)) {
            if (gchar* name = atspi_accessible_get_name(node, nullptr)) {
                names.emplace_back(name);
                g_free(name);
            }
        }
        g_object_unref(states);
    }
    const int count = atspi_accessible_get_child_count(node, nullptr);
    for (int index = 0; index < count; ++index) {
        if (AtspiAccessible* child = atspi_accessible_get_child_at_index(node, index, nullptr)) {
            collectChecked(child, names, depth + 1);
            g_object_unref(child);
        }
    }
}

// The names of the checked elements of a process's windows on the accessibility bus: the main window's
// sidebar row of the page it shows is one.
std::vector<std::string> checkedElements(pid_t pid)
{
    std::vector<std::string> names;
    AtspiAccessible* desktop = atspi_get_desktop(0);
    const int count = atspi_accessible_get_child_count(desktop, nullptr);
    for (int index = 0; index < count; ++index) {
        AtspiAccessible* application = atspi_accessible_get_child_at_index(desktop, index, nullptr);
        if (!application) {
            continue;
        }
        if (pid_t(atspi_accessible_get_process_id(application, nullptr)) == pid) {
            atspi_accessible_clear_cache(application);
            collectChecked(application, names, 0);
        }
        g_object_unref(application);
    }
    g_object_unref(desktop);
    return names;
}

class ApplicationEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        desktop = std::make_unique<testing::TestDesktop>(testing::TestDesktop::Services::accessibility);
        sound = std::make_unique<testing::PulseAudioServer>();
        watcher = std::make_unique<testing::StatusNotifierWatcher>();
        // The desktop's switch for assistive technologies, as its settings panel sets it.
        run({ "dbus-send", "--session", "--dest=org.a11y.Bus", "--print-reply", "/org/a11y/bus",
            "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:IsEnabled",
            "variant:boolean:true" });
        atspi_init();
    }

    static void TearDownTestSuite()
    {
        watcher.reset();
        sound.reset();
        desktop.reset();
    }

    ApplicationEndToEnd()
    {
        for (const auto* name : { "config", "data", "cache", "runtime" }) {
            std::filesystem::create_directories(home.path() / name);
            std::filesystem::permissions(home.path() / name, std::filesystem::perms::owner_all);
        }
        environment = desktop->environment();
        environment["XDG_CONFIG_HOME"] = (home.path() / "config").string();
        environment["XDG_DATA_HOME"] = (home.path() / "data").string();
        environment["XDG_CACHE_HOME"] = (home.path() / "cache").string();
        environment["XDG_RUNTIME_DIR"] = (home.path() / "runtime").string();
        environment["PULSE_SERVER"] = std::getenv("PULSE_SERVER");
        IniSettingsStore(settingsFile()).setValue("completedOnboarding", true);
    }

    std::filesystem::path settingsFile() const { return home.path() / "config" / "tessary" / "defaults.ini"; }

    ~ApplicationEndToEnd() override
    {
        if (application && application->isRunning()) {
            application->kill();
            application->wait();
        }
    }

    std::unique_ptr<Process> start()
    {
        Process::Options options;
        options.environment = environment;
        options.output = Process::Stream::null;
        options.errorOutput = Process::Stream::inherit;
        return std::make_unique<Process>(
            std::vector<std::string> { std::string(TESSARY_BINARY_DIR) + "/tessary" }, options);
    }

    // Starts the application and waits until its item is in the tray.
    void launch()
    {
        application = start();
        ASSERT_TRUE(testing::pumpUntil([&] { return items().size() == 1; }));
    }

    QStringList items() { return testing::StatusNotifierWatcher::items(bus); }

    bool ownsName()
    {
        return bus.hasOwner(QString::fromStdString(platform::SingleInstance::busName(BuildInfo::compiled())));
    }

    DBusMenuNode openMenu()
    {
        const auto entry = items().value(0);
        const auto service = entry.left(entry.indexOf('/'));
        const auto path = entry.mid(entry.indexOf('/'));
        menu = {
            service,
            bus.property(service, path, "org.kde.StatusNotifierItem", "Menu").value<QDBusObjectPath>().path()
        };
        bus.call(menu.first, menu.second, menuInterface, "AboutToShow", { 0 });
        const auto reply
            = bus.call(menu.first, menu.second, menuInterface, "GetLayout", { 0, -1, QStringList() });
        if (reply.arguments().size() < 2) {
            return {};
        }
        return DBusMenuNode::read(reply.arguments().at(1).value<QDBusArgument>());
    }

    void choose(const DBusMenuNode& layout, const std::string& label)
    {
        for (const auto& row : layout.children) {
            if (row.label() == label) {
                bus.call(menu.first, menu.second, menuInterface, "Event",
                    { row.id, QString("clicked"), QVariant::fromValue(QDBusVariant(QString())), 0u });
                return;
            }
        }
        ADD_FAILURE() << "no row " << label;
    }

    // The main window: the mapped window titled "Tessary" that is not the pill's panel.
    std::optional<std::string> mainWindow()
    {
        for (const auto& window : visibleWindows(application->pid())) {
            const auto info = windowInfo(window);
            if (windowName(window) == "Tessary\n"
                && !(info.width == pillPanelSide && info.height == pillPanelSide)) {
                return window;
            }
        }
        return std::nullopt;
    }

    // The first-run setup window, when it is mapped.
    std::optional<std::string> setupWindow()
    {
        for (const auto& window : visibleWindows(application->pid())) {
            if (windowName(window) == "Tessary Setup\n" && windowInfo(window).viewable) {
                return window;
            }
        }
        return std::nullopt;
    }

    bool pillMapped()
    {
        for (const auto& window : visibleWindows(application->pid())) {
            const auto info = windowInfo(window);
            if (info.viewable && info.width == pillPanelSide && info.height == pillPanelSide) {
                return true;
            }
        }
        return false;
    }

    std::optional<Process::Exit> waitForExit(Process& process)
    {
        std::optional<Process::Exit> exit;
        testing::pumpUntil([&] {
            exit = process.waitFor(50ms);
            return exit.has_value();
        });
        return exit;
    }

    static inline std::unique_ptr<testing::TestDesktop> desktop;
    static inline std::unique_ptr<testing::PulseAudioServer> sound;
    static inline std::unique_ptr<testing::StatusNotifierWatcher> watcher;
    testing::TemporaryFolder home;
    std::map<std::string, std::string> environment;
    testing::SessionBusProbe bus;
    std::unique_ptr<Process> application;
    std::pair<QString, QString> menu;
};

TEST_F(ApplicationEndToEnd, LaunchPutsItemPillAndMainWindowOnTheDesktopWithTheKeysArmed)
{
    launch();
    EXPECT_TRUE(ownsName());
    // The working layout; no language model is installed, so its section may head the menu.
    DBusMenuNode layout;
    const DBusMenuNode* stateLine = nullptr;
    testing::pumpUntil([&] {
        layout = openMenu();
        const auto row = std::find_if(layout.children.begin(), layout.children.end(),
            [](const auto& r) { return r.label().starts_with("Mic ready"); });
        stateLine = row == layout.children.end() ? nullptr : &*row;
        return stateLine != nullptr;
    });
    ASSERT_NE(stateLine, nullptr);
    EXPECT_THAT(stateLine->label(), ::testing::Not(::testing::HasSubstr("Pill hidden")));
    EXPECT_FALSE(stateLine->enabled());
    EXPECT_TRUE(std::any_of(layout.children.begin(), layout.children.end(),
        [](const auto& row) { return row.label() == "Writing style"; }));
    EXPECT_EQ(layout.children.back().label(), "Quit Tessary");

    EXPECT_TRUE(testing::pumpUntil([&] { return mainWindow() && windowInfo(*mainWindow()).viewable; }));
    EXPECT_TRUE(testing::pumpUntil([&] { return pillMapped(); }));
}

TEST_F(ApplicationEndToEnd, WithoutACleanupModelTheMainWindowOpensOnTheModelsPage)
{
    launch();
    ASSERT_TRUE(testing::pumpUntil([&] { return mainWindow() && windowInfo(*mainWindow()).viewable; }));
    std::vector<std::string> checked;
    EXPECT_TRUE(testing::pumpUntil([&] {
        checked = checkedElements(application->pid());
        return std::find(checked.begin(), checked.end(), "Models") != checked.end();
    })) << ::testing::PrintToString(checked);
    EXPECT_THAT(checked, ::testing::Not(::testing::Contains("Home")));
}

TEST_F(ApplicationEndToEnd, AFirstStartShowsTheSetupWindowAloneWithTheTrayItem)
{
    IniSettingsStore(settingsFile()).remove("completedOnboarding");
    launch();
    ASSERT_TRUE(testing::pumpUntil([&] { return setupWindow().has_value(); }));
    EXPECT_TRUE(testing::pumpUntil([&] { return !mainWindow() && !pillMapped(); }));
    EXPECT_TRUE(setupWindow().has_value());
    EXPECT_TRUE(ownsName());
    // The hidden main window stays on its first page: with setup up the launch neither opens the models page
    // nor shows the toast that goes with it.
    const auto checked = checkedElements(application->pid());
    EXPECT_THAT(checked, ::testing::Contains("Home"));
    EXPECT_THAT(checked, ::testing::Not(::testing::Contains("Models")));
}

TEST_F(ApplicationEndToEnd, ASecondStartFrontsTheFirstsMainWindowAndEnds)
{
    launch();
    ASSERT_TRUE(testing::pumpUntil([&] { return mainWindow().has_value(); }));
    const auto window = std::stoul(*mainWindow());
    testing::AccessibilityTestApp other(*desktop);
    other.run("focus lineEdit");
    ASSERT_TRUE(testing::pumpUntil([&] { return activeWindow() && *activeWindow() != window; }));

    auto second = start();
    const auto exit = waitForExit(*second);
    ASSERT_TRUE(exit);
    EXPECT_TRUE(exit->succeeded()) << "code " << exit->code << ", signal " << exit->signal;
    EXPECT_TRUE(testing::pumpUntil([&] { return activeWindow() == window; }));
    EXPECT_EQ(items().size(), 1);
    EXPECT_TRUE(application->isRunning());
}

TEST_F(ApplicationEndToEnd, APrimaryClickOnTheTrayItemBringsBackTheMinimisedMainWindow)
{
    launch();
    ASSERT_TRUE(testing::pumpUntil([&] { return mainWindow() && windowInfo(*mainWindow()).viewable; }));
    const auto window = *mainWindow();
    run({ "xdotool", "windowminimize", window });
    ASSERT_TRUE(testing::pumpUntil([&] { return !windowInfo(window).viewable; }));

    const auto entry = items().value(0);
    bus.call(entry.left(entry.indexOf('/')), entry.mid(entry.indexOf('/')), "org.kde.StatusNotifierItem",
        "Activate", { 0, 0 });
    EXPECT_TRUE(testing::pumpUntil([&] { return windowInfo(window).viewable; }));
}

TEST_F(ApplicationEndToEnd, QuitFromTheTrayEndsWithSuccessAndGivesUpTheName)
{
    launch();
    ASSERT_TRUE(testing::pumpUntil([&] { return ownsName(); }));
    choose(openMenu(), "Quit Tessary");
    const auto exit = waitForExit(*application);
    ASSERT_TRUE(exit);
    EXPECT_TRUE(exit->succeeded()) << "code " << exit->code << ", signal " << exit->signal;
    EXPECT_FALSE(ownsName());
    EXPECT_TRUE(testing::pumpUntil([&] { return items().isEmpty(); }));
}

TEST_F(ApplicationEndToEnd, TerminationSignalEndsWithSuccessAndGivesUpTheName)
{
    launch();
    ASSERT_TRUE(testing::pumpUntil([&] { return ownsName(); }));
    application->terminate();
    const auto exit = waitForExit(*application);
    ASSERT_TRUE(exit);
    EXPECT_TRUE(exit->succeeded()) << "code " << exit->code << ", signal " << exit->signal;
    EXPECT_FALSE(ownsName());
}

} // namespace
} // namespace tessary
