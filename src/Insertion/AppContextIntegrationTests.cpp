#include "Insertion/AppContext.h"
#include "Insertion/InsertionVerifier.h"
#include "Platform/Accessibility/AtspiAccessibilityClient.h"
#include "Platform/Workspace/X11Workspace.h"
#include "support/AccessibilityTestDesktop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>

namespace tessary {
namespace {

using namespace std::chrono_literals;

// The test application in front of a private desktop, captured through the X11 workspace and AT-SPI.
class AppContextIntegrationTest : public ::testing::Test {
protected:
    AppContextIntegrationTest()
    {
        const auto data = testing::AccessibilityTestDesktop::shared().desktop.folder() / "data";
        std::filesystem::create_directories(data / "applications");
        std::ofstream(data / "applications" / "org.tessary.AccessibilityTest.desktop")
            << "[Desktop Entry]\nType=Application\nName=Accessibility Test\n"
               "StartupWMClass=tessary-accessibility-test\n";
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        workspace = std::make_unique<platform::X11Workspace>();
        verifier = std::make_unique<InsertionVerifier>(accessibility, *workspace);
    }

    // Focuses the widget and captures once the context's snapshot has the expected role.
    AppContext captureWithFocusOn(const std::string& widget, std::string_view role)
    {
        app->run("focus " + widget);
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            AppContext context = AppContext::current(*verifier);
            if (context.focusSnapshot && !context.focusSnapshot->roleDescriptor.empty()
                && context.focusSnapshot->roleDescriptor.front() == role) {
                return context;
            }
            std::this_thread::sleep_for(50ms);
        }
        throw std::runtime_error("no context with the focus on " + widget);
    }

    testing::AccessibilityTestApp* app = &testing::AccessibilityTestDesktop::shared().app;
    platform::AtspiAccessibilityClient accessibility;
    std::unique_ptr<platform::X11Workspace> workspace;
    std::unique_ptr<InsertionVerifier> verifier;
};

TEST_F(AppContextIntegrationTest, NamesTheApplicationInFront)
{
    AppContext context = captureWithFocusOn("lineEdit", "text");
    EXPECT_EQ(context.processID, app->pid());
    EXPECT_EQ(context.bundleID, "org.tessary.AccessibilityTest");
    EXPECT_EQ(context.appName, "Accessibility Test");
    EXPECT_EQ(context.windowTitle, "Tessary Accessibility Test");
    EXPECT_FALSE(context.usesElectronRuntime);
    EXPECT_FALSE(context.focusedWindow);
    EXPECT_FALSE(context.isOpaqueCodexTarget(*verifier));
}

TEST_F(AppContextIntegrationTest, ReadsTheWordSelectedInTheEditor)
{
    app->run("text editor The quick brown fox\\njumps");
    app->run("select editor 10 5");
    AppContext context = captureWithFocusOn("editor", "text");
    auto selected = verifier->selectedText(context);
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->text, "brown");
    EXPECT_TRUE(verifier->selectionIsCurrent(*selected));

    app->run("select editor 4 5");
    EXPECT_FALSE(verifier->selectionIsCurrent(*selected));
}

TEST_F(AppContextIntegrationTest, NeverReadsTheSelectionOfThePasswordField)
{
    app->run("text passwordField hunter2");
    app->run("select passwordField 0 7");
    AppContext context = captureWithFocusOn("passwordField", "password text");
    EXPECT_EQ(context.focusSnapshot->capturedSafety, TargetSafety::secure);
    EXPECT_FALSE(verifier->selectedText(context));
}

} // namespace
} // namespace tessary
