#include "Foundation/Process.h"
#include "Platform/Workspace/X11Workspace.h"
#include "support/AccessibilityTestDesktop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace tessary::platform {
namespace {

using namespace std::chrono_literals;

class X11WorkspaceTest : public ::testing::Test {
protected:
    // Points the XDG data folders at a private folder, with or without a .desktop file for the test
    // application's window class.
    void installDesktopFile(bool matching)
    {
        const auto data = desktop->folder() / (matching ? "data-matching" : "data-empty");
        std::filesystem::create_directories(data / "applications");
        if (matching) {
            std::ofstream(data / "applications" / "org.tessary.AccessibilityTest.desktop")
                << "[Desktop Entry]\nType=Application\nName=Accessibility Test\n"
                   "StartupWMClass=tessary-accessibility-test\n";
        }
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        setenv("XDG_DATA_DIRS", (desktop->folder() / "no-system-data").c_str(), 1);
    }

    // The frontmost application once the window manager has activated the test application.
    std::optional<RunningApplication> frontmost(X11Workspace& workspace)
    {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            auto application = workspace.frontmostApplication();
            if (application && application->processID == app->pid()) {
                return application;
            }
            std::this_thread::sleep_for(50ms);
        }
        return std::nullopt;
    }

    testing::TestDesktop* desktop = &testing::AccessibilityTestDesktop::shared().desktop;
    testing::AccessibilityTestApp* app = &testing::AccessibilityTestDesktop::shared().app;
};

TEST_F(X11WorkspaceTest, NamesTheActiveApplicationByItsDesktopFile)
{
    installDesktopFile(true);
    X11Workspace workspace;
    auto application = frontmost(workspace);
    ASSERT_TRUE(application);
    EXPECT_EQ(application->applicationID, "org.tessary.AccessibilityTest");
    EXPECT_EQ(application->name, "Accessibility Test");
    EXPECT_EQ(application->windowTitle, "Tessary Accessibility Test");
    ASSERT_TRUE(application->executablePath);
    EXPECT_TRUE(std::filesystem::equivalent(*application->executablePath,
        std::string(TESSARY_BINARY_DIR) + "/tests/tessary-accessibility-test-app"));
}

TEST_F(X11WorkspaceTest, FallsBackToTheWindowClass)
{
    installDesktopFile(false);
    X11Workspace workspace;
    auto application = frontmost(workspace);
    ASSERT_TRUE(application);
    EXPECT_EQ(application->applicationID, "tessary-accessibility-test");
    EXPECT_EQ(application->name, "tessary-accessibility-test");
}

TEST_F(X11WorkspaceTest, FollowsTheInputFocusWithoutAnActiveWindowProperty)
{
    installDesktopFile(false);
    X11Workspace workspace;
    ASSERT_TRUE(frontmost(workspace));
    auto removed = Process::run({ "xprop", "-root", "-remove", "_NET_ACTIVE_WINDOW" });
    ASSERT_TRUE(removed.exit.succeeded()) << removed.errorOutput;
    auto application = workspace.frontmostApplication();
    ASSERT_TRUE(application);
    EXPECT_EQ(application->processID, app->pid());
    EXPECT_EQ(application->windowTitle, "Tessary Accessibility Test");
}

TEST_F(X11WorkspaceTest, NamesTheActiveWindowAndItsWindowClassAsTheyAre)
{
    installDesktopFile(true);
    X11Workspace workspace;
    auto application = frontmost(workspace);
    ASSERT_TRUE(application);
    ASSERT_TRUE(application->windowID);
    const auto window
        = Process::run({ "xprop", "-id", std::to_string(*application->windowID), "_NET_WM_PID", "WM_CLASS" });
    ASSERT_TRUE(window.exit.succeeded()) << window.errorOutput;
    EXPECT_EQ(window.output,
        "_NET_WM_PID(CARDINAL) = " + std::to_string(app->pid()) + "\nWM_CLASS(STRING) = \""
            + application->windowInstance + "\", \"" + application->windowClass + "\"\n");
    EXPECT_EQ(application->windowClass, "tessary-accessibility-test")
        << "the class, though a desktop file matched";
}

} // namespace
} // namespace tessary::platform
