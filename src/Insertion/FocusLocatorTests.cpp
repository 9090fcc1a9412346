#include "Insertion/InsertionTestDesktop.h"

#include <gmock/gmock.h>

#include <utility>
#include <vector>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using platform::AccessibilityError;
using testing::NodeID;
using testing::textField;

class FocusLocatorTest : public testing::InsertionTestDesktop {
protected:
    // A chain of `levels` panels below the window, the innermost holding a focused text area. Returns the
    // outermost panel and the text area.
    std::pair<NodeID, NodeID> nestedTextArea(int levels)
    {
        NodeID outer = accessibility.addElement(window, testing::group());
        NodeID parent = outer;
        for (int level = 1; level < levels; ++level) {
            parent = accessibility.addElement(parent, testing::group());
        }
        NodeID area = accessibility.addElement(parent, textField("notes", { 0, 0 }));
        accessibility.node(area).focused = true;
        accessibility.application(pid).focusedElement = outer;
        return { outer, area };
    }
};

TEST_F(FocusLocatorTest, AsksTheApplicationFirst)
{
    NodeID field = addFocusedField(textField("hello", { 5, 0 }));
    EXPECT_EQ(verifier.copyFocusedElement(pid), accessibility.element(field));
    EXPECT_EQ(accessibility.systemWideFocusRequests, 0u);
}

TEST_F(FocusLocatorTest, StopsAtOnceWhenTheApplicationCannotComplete)
{
    addFocusedField(textField("hello", { 5, 0 }));
    accessibility.application(pid).focusedElementError = AccessibilityError::cannotComplete;
    EXPECT_FALSE(verifier.copyFocusedElement(pid));
    EXPECT_EQ(accessibility.systemWideFocusRequests, 0u);
    EXPECT_TRUE(log->messages().empty());
}

TEST_F(FocusLocatorTest, FallsBackToTheSystemWideFocusOfTheSameProcess)
{
    NodeID field = addFocusedField(textField("hello", { 5, 0 }));
    accessibility.application(pid).focusedElementError = AccessibilityError::failure;
    EXPECT_EQ(verifier.copyFocusedElement(pid), accessibility.element(field));
}

TEST_F(FocusLocatorTest, FallsBackToTheFocusedWindow)
{
    NodeID field = addFocusedField(textField("hello", { 5, 0 }));
    accessibility.application(pid).focusedElementError = AccessibilityError::failure;
    NodeID otherWindow = accessibility.addWindow(77);
    accessibility.focus(accessibility.addElement(otherWindow, textField("elsewhere", { 0, 0 })));
    EXPECT_EQ(verifier.copyFocusedElement(pid), accessibility.element(field));
}

TEST_F(FocusLocatorTest, LogsTheErrorsWhenEveryRouteFails)
{
    accessibility.application(pid).focusedElementError = AccessibilityError::failure;
    accessibility.systemWideFocusError = AccessibilityError::noValue;
    EXPECT_FALSE(verifier.copyFocusedElement(pid));
    EXPECT_EQ(log->count("insertion focus query failed: system=-25212 app=-25200 targetPid=42"), 1u);
}

TEST_F(FocusLocatorTest, UsesTheFrontmostApplicationWhenNoProcessIsGiven)
{
    NodeID field = addFocusedField(textField("hello", { 5, 0 }));
    EXPECT_EQ(verifier.copyFocusedElement(std::nullopt), accessibility.element(field));
    workspace.frontmost.reset();
    EXPECT_FALSE(verifier.copyFocusedElement(std::nullopt));
}

TEST_F(FocusLocatorTest, SetsTheMessagingTimeoutOnceBeforeTheFirstQuery)
{
    EXPECT_TRUE(accessibility.timeoutsSet.empty());
    verifier.focusedWindow(pid);
    verifier.copyFocusedElement(pid);
    verifier.focusedWindowIsCurrent(std::nullopt, pid);
    EXPECT_THAT(accessibility.timeoutsSet, ::testing::ElementsAre(150ms));
}

TEST_F(FocusLocatorTest, ResolvesAFocusedGroupToTheTextAreaInside)
{
    auto [outer, area] = nestedTextArea(3);
    EXPECT_EQ(verifier.copyFocusedElement(pid), accessibility.element(area));
}

TEST_F(FocusLocatorTest, DoesNotDescendBelowSixLevels)
{
    auto [outer, area] = nestedTextArea(6);
    EXPECT_EQ(verifier.copyFocusedElement(pid), accessibility.element(area));
    auto [deepOuter, deepArea] = nestedTextArea(7);
    EXPECT_EQ(verifier.copyFocusedElement(pid), accessibility.element(deepOuter));
}

TEST_F(FocusLocatorTest, SkipsFocusedDescendantsThatAreUnclassifiable)
{
    NodeID outer = accessibility.addElement(window, testing::group());
    NodeID button = accessibility.addElement(outer, testing::group());
    accessibility.node(button).focused = true;
    accessibility.application(pid).focusedElement = outer;
    EXPECT_EQ(verifier.copyFocusedElement(pid), accessibility.element(outer));
}

// The first entry taken may append 63 children, the last ones it could never take.
TEST_F(FocusLocatorTest, TakesAtMostSixtyFourEntries)
{
    for (std::size_t position : { 62u, 63u }) {
        NodeID outer = accessibility.addElement(window, testing::group());
        NodeID focused = 0;
        for (std::size_t index = 0; index <= position; ++index) {
            NodeID child = accessibility.addElement(
                outer, index == position ? textField("x", { 0, 0 }) : testing::group());
            focused = child;
        }
        accessibility.node(focused).focused = true;
        accessibility.application(pid).focusedElement = outer;
        const NodeID expected = position == 62u ? focused : outer;
        EXPECT_EQ(verifier.copyFocusedElement(pid), accessibility.element(expected)) << "child " << position;
    }
}

TEST_F(FocusLocatorTest, ReportsWhetherTheFocusedWindowIsCurrent)
{
    addFocusedField(textField("hello", { 5, 0 }));
    auto captured = verifier.focusedWindow(pid);
    ASSERT_EQ(captured, accessibility.element(window));
    EXPECT_TRUE(verifier.focusedWindowIsCurrent(captured, pid));
    EXPECT_FALSE(verifier.focusedWindowIsCurrent(std::nullopt, pid));
    EXPECT_FALSE(verifier.focusedWindowIsCurrent(captured, 0));
    EXPECT_FALSE(verifier.focusedWindow(0));

    NodeID second = accessibility.addWindow(pid, "Other");
    accessibility.focus(accessibility.addElement(second, textField("", { 0, 0 })));
    EXPECT_FALSE(verifier.focusedWindowIsCurrent(captured, pid));
}

TEST_F(FocusLocatorTest, ExposesNoFocusOnlyWhenTheApplicationAnswersThatNothingIsFocused)
{
    EXPECT_TRUE(verifier.exposesNoFocus(pid)) << "a window with nothing focused";
    EXPECT_TRUE(verifier.exposesNoFocus(pid + 1)) << "no accessible application for the process";
    EXPECT_FALSE(verifier.exposesNoFocus(0));

    const std::vector<std::pair<AccessibilityError, bool>> answers {
        { AccessibilityError::noValue, true },
        { AccessibilityError::invalidElement, true },
        { AccessibilityError::cannotComplete, false },
        { AccessibilityError::apiDisabled, false },
        { AccessibilityError::failure, false },
    };
    for (const auto& [error, exposesNone] : answers) {
        accessibility.application(pid).focusedElementError = error;
        EXPECT_EQ(verifier.exposesNoFocus(pid), exposesNone) << platform::errorCode(error);
    }

    accessibility.application(pid).focusedElementError = AccessibilityError::success;
    addFocusedField(textField("hello", { 5, 0 }));
    EXPECT_FALSE(verifier.exposesNoFocus(pid));
}

} // namespace
} // namespace tessary
