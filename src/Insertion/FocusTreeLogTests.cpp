#include "Insertion/InsertionTestDesktop.h"

namespace tessary {
namespace {

using platform::AccessibilityError;
using testing::NodeID;

using FocusTreeLogTest = testing::InsertionTestDesktop;

TEST_F(FocusTreeLogTest, LogsTheFocusedWindowBreadthFirst)
{
    NodeID panel = accessibility.addElement(window, testing::group());
    NodeID field = accessibility.addElement(panel, testing::textField("secret stays out", { 0, 0 }));
    accessibility.focus(field);
    accessibility.node(panel).childrenError = AccessibilityError::success;
    verifier.logFocusedWindowTree(pid);
    EXPECT_EQ(log->messages(),
        (std::vector<std::string> {
            "focus tree: depth=0 pid=42 role=frame focused=false children=1 childrenError=0",
            "focus tree: depth=1 pid=42 role=panel focused=false children=1 childrenError=0",
            "focus tree: depth=2 pid=42 role=text focused=true children=0 childrenError=0",
            "focus tree: visited=3 remaining=0" }));
}

TEST_F(FocusTreeLogTest, StopsAfterOneHundredEightyElements)
{
    for (int index = 0; index < 200; ++index) {
        accessibility.addElement(window, testing::group());
    }
    verifier.logFocusedWindowTree(pid);
    EXPECT_EQ(log->count("focus tree: depth="), 180u);
    EXPECT_EQ(log->count("focus tree: visited=180 remaining=21"), 1u);
}

TEST_F(FocusTreeLogTest, FallsBackToTheMainWindowAndLogsAMissingOne)
{
    NodeID unreadable = accessibility.addElement(window, testing::group());
    accessibility.node(unreadable).childrenError = AccessibilityError::cannotComplete;
    accessibility.application(pid).focusedWindowError = AccessibilityError::noValue;
    verifier.logFocusedWindowTree(pid);
    EXPECT_EQ(log->count("focus tree: depth=0 pid=42 role=frame"), 1u);
    EXPECT_EQ(log->count("children=0 childrenError=-25204"), 1u);

    verifier.logFocusedWindowTree(99);
    EXPECT_EQ(log->count("focus tree: no accessible window focusedError=-25202"), 1u);
}

TEST_F(FocusTreeLogTest, ExpandsElementsDownToDepthEleven)
{
    NodeID parent = window;
    for (int depth = 1; depth <= 14; ++depth) {
        parent = accessibility.addElement(parent, testing::group());
    }
    verifier.logFocusedWindowTree(pid);
    EXPECT_EQ(log->count("focus tree: depth=12 "), 1u);
    EXPECT_EQ(log->count("focus tree: depth=13 "), 0u);
    EXPECT_EQ(log->count("focus tree: visited=13 remaining=0"), 1u);
}

} // namespace
} // namespace tessary
