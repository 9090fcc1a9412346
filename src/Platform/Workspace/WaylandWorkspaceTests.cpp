#include "Foundation/Logger.h"
#include "Platform/Accessibility/FakeAccessibilityClient.h"
#include "Platform/Workspace/FakeWorkspace.h"
#include "Platform/Workspace/WaylandWorkspace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace tessary::platform {
namespace {

constexpr std::int32_t nativeEditor = 4242;

class WaylandWorkspaceTest : public ::testing::Test {
protected:
    // A native application's text field, focused in its window "Notes".
    void focusNativeField()
    {
        const auto window = accessibility.addWindow(nativeEditor, "Notes");
        accessibility.focus(accessibility.addElement(window, { .role = "text" }));
    }

    ScopedLogCapture logs;
    FakeWorkspace x11;
    FakeAccessibilityClient accessibility;
    WaylandWorkspace workspace { x11, accessibility };
};

TEST_F(WaylandWorkspaceTest, AnXWaylandWindowTheCompositorNamesIsTheFrontmostAsItIs)
{
    focusNativeField();
    x11.frontmost = RunningApplication { .processID = 77, .windowID = 0x400001, .windowClass = "XTerm" };

    EXPECT_EQ(workspace.frontmostApplication(), x11.frontmost);
    EXPECT_EQ(accessibility.systemWideFocusRequests, 0u);
    EXPECT_EQ(logs->count("names no focused window"), 0u);
}

TEST_F(WaylandWorkspaceTest,
    WithNoWindowNamedTheApplicationWithTheActiveAccessibleWindowStandsInWithoutAWindowID)
{
    focusNativeField();

    const auto frontmost = workspace.frontmostApplication();
    ASSERT_TRUE(frontmost);
    EXPECT_EQ(frontmost->processID, nativeEditor);
    EXPECT_EQ(frontmost->windowTitle, "Notes");
    EXPECT_EQ(frontmost->windowID, std::nullopt) << "no window is ever named by id";
    EXPECT_TRUE(frontmost->windowClass.empty());
    EXPECT_EQ(logs->count("the compositor names no focused window; the application with the active "
                          "accessible window stands for it, pid=4242"),
        1u);
}

TEST_F(WaylandWorkspaceTest, WithNoWindowNamedAndNoAccessibleFocusThereIsNoFrontmostAndTheLogSaysSoOnce)
{
    EXPECT_EQ(workspace.frontmostApplication(), std::nullopt);
    EXPECT_EQ(workspace.frontmostApplication(), std::nullopt);
    EXPECT_EQ(logs->count("no accessible application has an active window"), 1u);

    focusNativeField();
    EXPECT_EQ(workspace.frontmostApplication()->processID, nativeEditor);
    EXPECT_EQ(logs->count("pid=4242"), 1u) << "the change is told";
}

TEST_F(WaylandWorkspaceTest, AFocusedElementWithoutAProcessGivesNoFrontmost)
{
    const auto window = accessibility.addWindow(nativeEditor, "Notes");
    accessibility.focus(accessibility.addElement(window, { .role = "text", .processID = 0 }));

    EXPECT_EQ(workspace.frontmostApplication(), std::nullopt);
}

} // namespace
} // namespace tessary::platform
