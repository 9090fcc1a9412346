#include "Insertion/AppContext.h"
#include "Insertion/InsertionTestDesktop.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>

#include <fstream>

namespace tessary {
namespace {

using testing::Node;
using testing::NodeID;
using testing::textField;

using AppContextTest = testing::InsertionTestDesktop;

TEST_F(AppContextTest, HasTheDefaultsWithoutAFrontmostApplication)
{
    workspace.frontmost.reset();
    AppContext context = AppContext::current(verifier);
    EXPECT_EQ(context.processID, -1);
    EXPECT_EQ(context.bundleID, "unknown");
    EXPECT_EQ(context.appName, "Unknown");
    EXPECT_FALSE(context.usesElectronRuntime);
    EXPECT_FALSE(context.focusSnapshot);
    EXPECT_FALSE(context.focusedWindow);
    EXPECT_EQ(context.windowTitle, "");
    EXPECT_FALSE(context.requiresExactSelection);
}

TEST_F(AppContextTest, CapturesTheFrontmostApplicationAndItsField)
{
    NodeID field = addFocusedField(textField("hello", { 5, 0 }));
    AppContext context = AppContext::current(verifier);
    EXPECT_EQ(context.processID, pid);
    EXPECT_EQ(context.bundleID, "org.example.Editor");
    EXPECT_EQ(context.appName, "Editor");
    ASSERT_TRUE(context.focusSnapshot);
    EXPECT_EQ(context.focusSnapshot->element, accessibility.element(field));
    EXPECT_FALSE(context.focusedWindow) << "the window is kept only when there is no snapshot";
    EXPECT_EQ(context.windowTitle, "Draft");
    EXPECT_THAT(accessibility.timeoutsSet, ::testing::SizeIs(1));
}

TEST_F(AppContextTest, KeepsTheFocusedWindowWhenNoFieldCanBeCaptured)
{
    accessibility.application(pid).focusedWindow = window;
    AppContext context = AppContext::current(verifier);
    EXPECT_FALSE(context.focusSnapshot);
    EXPECT_EQ(context.focusedWindow, accessibility.element(window));
}

TEST_F(AppContextTest, FallsBackToTheWindowManagerTitleAndDefaultNames)
{
    workspace.frontmost
        = platform::RunningApplication { .processID = pid, .windowTitle = "notes.txt - Editor" };
    accessibility.node(window).title.reset();
    addFocusedField(textField("hello", { 5, 0 }));
    AppContext context = AppContext::current(verifier);
    EXPECT_EQ(context.windowTitle, "notes.txt - Editor");
    EXPECT_EQ(context.bundleID, "unknown");
    EXPECT_EQ(context.appName, "Unknown");
}

class ChromiumTest : public AppContextTest {
protected:
    std::filesystem::path program(bool electron)
    {
        std::filesystem::create_directories(folder / "app" / "resources");
        if (electron) {
            std::ofstream(folder / "app" / "resources" / "app.asar") << "asar";
        }
        return folder / "app" / "program";
    }

    AppContext captureAs(std::string applicationID, bool electron)
    {
        workspace.frontmost = platform::RunningApplication {
            .processID = pid, .applicationID = std::move(applicationID), .executablePath = program(electron)
        };
        return AppContext::current(verifier);
    }

    testing::TemporaryFolder folder { "app-context" };
};

TEST_F(ChromiumTest, RequestsManualAccessibilityForElectronApplications)
{
    AppContext context = captureAs("org.example.Chat", true);
    EXPECT_TRUE(context.usesElectronRuntime);
    EXPECT_THAT(accessibility.manualAccessibilityRequests, ::testing::ElementsAre(pid));
}

TEST_F(ChromiumTest, RequestsManualAccessibilityForChromeWithoutMarkingItElectron)
{
    AppContext context = captureAs("google-chrome", false);
    EXPECT_FALSE(context.usesElectronRuntime);
    EXPECT_THAT(accessibility.manualAccessibilityRequests, ::testing::ElementsAre(pid));
}

TEST_F(ChromiumTest, LeavesOtherBrowsersAlone)
{
    AppContext context = captureAs("firefox", false);
    EXPECT_FALSE(context.usesElectronRuntime);
    EXPECT_TRUE(accessibility.manualAccessibilityRequests.empty());
}

class OpaqueTargetTest;

// Each case changes one thing of an opaque target captured without a snapshot.
struct OpaqueCase {
    const char* name;
    std::function<void(AppContext&, OpaqueTargetTest&)> change;
    bool expected;
};

class OpaqueTargetTest : public testing::InsertionTestDesktop,
                         public ::testing::WithParamInterface<OpaqueCase> {
public:
    platform::FakeAccessibilityClient& fake() { return accessibility; }
    platform::FakeWorkspace& fakeWorkspace() { return workspace; }
    NodeID mainWindow() const { return window; }

protected:
    AppContext captured()
    {
        workspace.frontmost
            = platform::RunningApplication { .processID = pid, .applicationID = "com.openai.codex" };
        accessibility.application(pid).focusedWindow = window;
        return AppContext::current(verifier);
    }
};

TEST_P(OpaqueTargetTest, IsOpaqueOnlyWhileItsWindowIsInFront)
{
    AppContext context = captured();
    ASSERT_FALSE(context.focusSnapshot);
    ASSERT_TRUE(context.focusedWindow);
    GetParam().change(context, *this);
    EXPECT_EQ(context.isOpaqueCodexTarget(verifier), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Conditions, OpaqueTargetTest,
    ::testing::Values(OpaqueCase { "unchanged", [](AppContext&, OpaqueTargetTest&) {}, true },
        OpaqueCase { "anotherApplication",
            [](AppContext& c, OpaqueTargetTest&) { c.bundleID = "org.example.Editor"; }, false },
        OpaqueCase { "withASnapshot",
            [](AppContext& c, OpaqueTargetTest& d) {
                c.focusSnapshot = FocusSnapshot { .element = d.fake().element(d.mainWindow()) };
            },
            false },
        OpaqueCase {
            "withoutAWindow", [](AppContext& c, OpaqueTargetTest&) { c.focusedWindow.reset(); }, false },
        OpaqueCase { "withoutAProcess", [](AppContext& c, OpaqueTargetTest&) { c.processID = 0; }, false },
        OpaqueCase { "anotherApplicationInFront",
            [](AppContext&, OpaqueTargetTest& d) { d.fakeWorkspace().frontmost->processID = 77; }, false },
        OpaqueCase { "anotherWindowInFront",
            [](AppContext&, OpaqueTargetTest& d) {
                d.fake().application(42).focusedWindow = d.fake().addWindow(42, "Draft");
            },
            false },
        OpaqueCase { "titleChanged",
            [](AppContext&, OpaqueTargetTest& d) { d.fake().node(d.mainWindow()).title = "Other"; }, false },
        OpaqueCase { "noTitleCaptured",
            [](AppContext& c, OpaqueTargetTest& d) {
                c.windowTitle.clear();
                d.fake().node(d.mainWindow()).title = "Other";
            },
            true }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tessary
