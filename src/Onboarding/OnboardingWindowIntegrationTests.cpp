// The setup window on a private desktop: openbox, two 1280 × 1024 monitors side by side. What the window
// manager sees of it is read with xprop and xwininfo; the window manager's close is asked for as a pager
// would ask for it, with a _NET_CLOSE_WINDOW message, which openbox turns into WM_DELETE_WINDOW. Qt drops
// the native window of a top-level that accepts such a close; the widget itself is kept and maps a new one.
#include "App/OnboardingStatus.h"
#include "Components/FramelessWindowButtons.h"
#include "Components/IconButton.h"
#include "Foundation/ManualClock.h"
#include "Foundation/MemorySettingsStore.h"
#include "Foundation/Process.h"
#include "Onboarding/OnboardingFlowView.h"
#include "Onboarding/OnboardingPermissions.h"
#include "Onboarding/OnboardingTestFixture.h"
#include "Onboarding/OnboardingWindow.h"
#include "Onboarding/OnboardingWindowController.h"
#include "Onboarding/ScriptedOnboardingEngine.h"
#include "Platform/Accessibility/FakeAccessibilityClient.h"
#include "Platform/Audio/FakeAudioPlatform.h"
#include "Platform/Workspace/FakeDesktopSettings.h"
#include "support/MainLoop.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace tessary {
namespace {

std::string setupWindowTool(const std::vector<std::string>& arguments)
{
    auto result = Process::run(arguments);
    EXPECT_TRUE(result.exit.succeeded()) << arguments.front() << ": " << result.errorOutput;
    return result.output;
}

std::string setupWindowHex(std::uint32_t window)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", window);
    return text;
}

// The window the window manager calls active, if any.
std::optional<std::uint32_t> activeWindow()
{
    const std::string line = setupWindowTool({ "xprop", "-root", "_NET_ACTIVE_WINDOW" });
    std::smatch found;
    if (!std::regex_search(line, found, std::regex("# (0x[0-9a-f]+)"))) {
        return std::nullopt;
    }
    return std::uint32_t(std::stoul(found[1].str(), nullptr, 16));
}

// The window as xwininfo reports it: where it is on the desktop, its size and whether it is mapped.
struct MappedWindow {
    QRect frame;
    bool viewable = false;
};

// A window that no longer exists counts as unmapped.
MappedWindow mappedWindow(std::uint32_t window)
{
    const std::string info = Process::run({ "xwininfo", "-id", setupWindowHex(window) }).output;
    const auto field = [&info](const char* name) {
        std::smatch found;
        const std::regex pattern(std::string(name) + ":\\s+(-?[0-9]+)");
        return std::regex_search(info, found, pattern) ? std::stoi(found[1].str()) : -1;
    };
    return { QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                 field("Height")),
        info.find("IsViewable") != std::string::npos };
}

// Asks the window manager to close the window, as a taskbar or pager does.
void askWindowManagerToClose(std::uint32_t window)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const char* name = "_NET_CLOSE_WINDOW";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr),
        &std::free);
    ASSERT_NE(atom, nullptr);
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom->atom;
    message.data.data32[0] = XCB_CURRENT_TIME;
    // Source indication: a pager.
    message.data.data32[1] = 2;
    xcb_send_event(connection, 0, screen->root,
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char*>(&message));
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
}

// A controller over a scripted engine, a memory defaults store, simulated permissions and a pill that
// counts what was done to it.
class OnboardingWindowDesktopTest : public ::testing::Test {
protected:
    OnboardingWindowDesktopTest()
    {
        OnboardingPillHooks pill;
        pill.hide = [this] { ++pillHides; };
        pill.show = [this] { ++pillShows; };
        pill.setRestHidden = [](bool) {};
        pill.updateInteractivity = [] {};
        pill.pillVisible = [] { return true; };
        pill.pillRestHidden = [] { return false; };
        OnboardingWindowController::Services services { status, defaults, clock, pill,
            [this] {
                return std::make_unique<OnboardingPermissions>(
                    OnboardingPermissions::Services {
                        audio, accessibility, desktopSettings, defaults, clock },
                    std::nullopt, testing::grantedPermissionProbes());
            },
            testing::roomyDiskWithNothingInstalled, [](std::string) {} };
        controller = std::make_unique<OnboardingWindowController>(std::move(services));
    }

    void TearDown() override
    {
        controller.reset();
        script.manifests.finish();
        script.warmResults.finish();
        testing::drainMainLoop();
    }

    // Puts the pointer on the right-hand monitor, then launches the flow there.
    std::uint32_t presentOnTheSecondMonitor()
    {
        setupWindowTool({ "xdotool", "mousemove", "1900", "500" });
        EXPECT_TRUE(controller->showIfNeeded(script.engine(), [this] { ++handovers; }));
        return std::uint32_t(controller->loadedWindow()->winId());
    }

    platform::FakeAudioPlatform audio;
    platform::FakeAccessibilityClient accessibility;
    platform::FakeDesktopSettings desktopSettings;
    MemorySettingsStore defaults;
    ManualClock clock;
    OnboardingStatus status;
    ScriptedOnboardingEngine script;
    int pillHides = 0;
    int pillShows = 0;
    int handovers = 0;
    std::unique_ptr<OnboardingWindowController> controller;
};

TEST_F(OnboardingWindowDesktopTest, PresentMapsTheWindowCentredActiveAndNoSmallerThanItsCanvas)
{
    const std::uint32_t window = presentOnTheSecondMonitor();

    ASSERT_TRUE(testing::pumpUntil([&] { return mappedWindow(window).viewable; }));
    QScreen* second = QGuiApplication::screenAt(QPoint(1900, 500));
    ASSERT_NE(second, nullptr);
    const QRect area = second->availableGeometry();
    const QRect expected(area.x() + (area.width() - 640) / 2, area.y() + (area.height() - 600) / 2, 640, 600);
    EXPECT_TRUE(testing::pumpUntil([&] { return mappedWindow(window).frame == expected; }));
    EXPECT_TRUE(testing::pumpUntil([&] { return activeWindow() == window; }));

    const std::string hints = setupWindowTool({ "xprop", "-id", setupWindowHex(window), "WM_NORMAL_HINTS" });
    EXPECT_NE(hints.find("minimum size: 640 by 600"), std::string::npos) << hints;
    const std::string name = setupWindowTool({ "xprop", "-id", setupWindowHex(window), "_NET_WM_NAME" });
    EXPECT_NE(name.find("\"Tessary Setup\""), std::string::npos) << name;
}

TEST_F(OnboardingWindowDesktopTest, TheWindowManagersCloseRunsTheCloseLogicAndKeepsTheWindow)
{
    const std::uint32_t window = presentOnTheSecondMonitor();
    ASSERT_TRUE(testing::pumpUntil([&] { return mappedWindow(window).viewable; }));
    OnboardingWindow* kept = controller->loadedWindow();

    askWindowManagerToClose(window);

    ASSERT_TRUE(testing::pumpUntil([&] { return !controller->isActive(); }));
    EXPECT_FALSE(controller->dictationBlocked());
    EXPECT_TRUE(controller->setupIncomplete());
    EXPECT_FALSE(defaults.contains(OnboardingWindowController::completedKey));
    EXPECT_EQ(pillShows, 1);
    EXPECT_EQ(handovers, 0);
    EXPECT_TRUE(testing::pumpUntil([&] { return !mappedWindow(window).viewable; }));

    // The same window comes back for the menu's reopening, where and as large as it was.
    const QRect before = kept->geometry();
    controller->resumeOrPresent();
    EXPECT_EQ(controller->loadedWindow(), kept);
    const auto reopened = std::uint32_t(kept->winId());
    EXPECT_TRUE(testing::pumpUntil([&] { return mappedWindow(reopened).viewable; }));
    EXPECT_TRUE(testing::pumpUntil([&] { return mappedWindow(reopened).frame == before; }));
    EXPECT_TRUE(controller->isActive());
    EXPECT_EQ(pillHides, 1);
}

TEST_F(OnboardingWindowDesktopTest, AClickOnTheWindowsOwnCloseButtonRunsTheCloseLogic)
{
    const std::uint32_t window = presentOnTheSecondMonitor();
    ASSERT_TRUE(testing::pumpUntil([&] { return activeWindow() == window; }));
    auto* view = qobject_cast<OnboardingFlowView*>(controller->loadedWindow()->content());
    ASSERT_NE(view, nullptr);
    IconButton& close = view->windowButtons()->closeButton();
    const QPoint centre = close.mapToGlobal(close.rect().center());

    setupWindowTool(
        { "xdotool", "mousemove", std::to_string(centre.x()), std::to_string(centre.y()), "click", "1" });

    ASSERT_TRUE(testing::pumpUntil([&] { return !controller->isActive(); }));
    EXPECT_FALSE(controller->dictationBlocked());
    EXPECT_FALSE(defaults.contains(OnboardingWindowController::completedKey));
    EXPECT_EQ(pillShows, 1);
    EXPECT_TRUE(testing::pumpUntil([&] { return !mappedWindow(window).viewable; }));
}

} // namespace
} // namespace tessary
