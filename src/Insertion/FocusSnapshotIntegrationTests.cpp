#include "Insertion/InsertionVerifier.h"
#include "Platform/Accessibility/AtspiAccessibilityClient.h"
#include "Platform/Workspace/FakeWorkspace.h"
#include "support/AccessibilityTestDesktop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace tessary {
namespace {

using namespace std::chrono_literals;

// The test application in a private desktop, read through the AT-SPI client.
class FocusSnapshotIntegrationTest : public ::testing::Test {
protected:
    // Focuses the widget and captures the application once AT-SPI reports the focus there.
    FocusSnapshot captureFocused(const std::string& widget, std::string_view role)
    {
        app->run("focus " + widget);
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            auto snapshot = verifier.captureFocusedElement(app->pid());
            if (snapshot && !snapshot->roleDescriptor.empty() && snapshot->roleDescriptor.front() == role) {
                return *snapshot;
            }
            std::this_thread::sleep_for(50ms);
        }
        throw std::runtime_error("no snapshot of " + widget);
    }

    testing::AccessibilityTestApp* app = &testing::AccessibilityTestDesktop::shared().app;
    platform::AtspiAccessibilityClient accessibility;
    platform::FakeWorkspace workspace;
    InsertionVerifier verifier { accessibility, workspace };
};

TEST_F(FocusSnapshotIntegrationTest, CapturesTheLineEditWithAUtf16Caret)
{
    app->run("text lineEdit 😀 caf\u00e9 au lait");
    app->run("select lineEdit 7 0");
    FocusSnapshot snapshot = captureFocused("lineEdit", "text");

    EXPECT_EQ(snapshot.processID, app->pid());
    EXPECT_EQ(snapshot.capturedSafety, TargetSafety::safe);
    EXPECT_EQ(snapshot.value, "😀 caf\u00e9 au lait");
    EXPECT_TRUE(snapshot.selectedRangeIsAvailable);
    EXPECT_EQ(snapshot.selectedRangeLocation, 7);
    EXPECT_EQ(snapshot.selectedRangeLength, 0);
    EXPECT_EQ(snapshot.selectedContent, "");
    EXPECT_TRUE(snapshot.windowElement);
    EXPECT_TRUE(snapshot.frame);
}

TEST_F(FocusSnapshotIntegrationTest, ReadsNothingFromThePasswordField)
{
    app->run("text passwordField hunter2");
    app->run("select passwordField 2 3");
    FocusSnapshot snapshot = captureFocused("passwordField", "password text");

    EXPECT_EQ(snapshot.processID, app->pid());
    EXPECT_EQ(snapshot.capturedSafety, TargetSafety::secure);
    EXPECT_FALSE(snapshot.value);
    EXPECT_FALSE(snapshot.selectedContent);
    EXPECT_FALSE(snapshot.selectedMarkerRange);
}

TEST_F(FocusSnapshotIntegrationTest, NoticesAMovedCaretInTheEditor)
{
    app->run("text editor first line\\nsecond line");
    app->run("select editor 6 4");
    workspace.frontmost = platform::RunningApplication { .processID = app->pid() };
    FocusSnapshot snapshot = captureFocused("editor", "text");
    EXPECT_EQ(snapshot.selectedContent, "line");
    EXPECT_EQ(verifier.continuity(snapshot), TargetContinuity::verified);

    app->run("select editor 0 5");
    EXPECT_EQ(verifier.continuity(snapshot), TargetContinuity::selectionChanged);
}

} // namespace
} // namespace tessary
