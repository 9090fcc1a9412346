#include "Insertion/InsertionTestDesktop.h"

namespace tessary {
namespace {

using testing::Node;
using testing::NodeID;
using testing::textField;

using FocusCaptureTest = testing::InsertionTestDesktop;

TEST_F(FocusCaptureTest, CapturesASafeField)
{
    NodeID field = addFocusedField(textField("hello world", { 6, 5 }));
    FocusSnapshot snapshot = capture();

    EXPECT_EQ(snapshot.element, accessibility.element(field));
    EXPECT_EQ(snapshot.capturedSafety, TargetSafety::safe);
    EXPECT_EQ(snapshot.processID, pid);
    EXPECT_EQ(snapshot.value, "hello world");
    EXPECT_TRUE(snapshot.selectedRangeIsAvailable);
    EXPECT_EQ(snapshot.selectedRangeLocation, 6);
    EXPECT_EQ(snapshot.selectedRangeLength, 5);
    EXPECT_EQ(snapshot.selectedContent, "world");
    EXPECT_EQ(snapshot.roleDescriptor, std::vector<std::string> { "text" });
    EXPECT_EQ(snapshot.windowElement, accessibility.element(window));
    EXPECT_EQ(snapshot.identifier, "field");
    EXPECT_EQ(snapshot.frame, (platform::ScreenRect { 10, 20, 300, 24 }));
    EXPECT_FALSE(snapshot.isWebContent);
}

TEST_F(FocusCaptureTest, ReadsNothingOutOfASecureField)
{
    auto node = textField("s3cret", { 6, 0 });
    node.subrole = std::string(testing::roles::passwordText);
    node.selectedTextRange = platform::TextRange { 2, 3 };
    node.selectedText = "cre";
    node.selectedTextMarkerRange = platform::TextMarkerRange { "m1" };
    addFocusedField(node);
    FocusSnapshot snapshot = capture();

    EXPECT_EQ(snapshot.capturedSafety, TargetSafety::secure);
    EXPECT_FALSE(snapshot.value);
    EXPECT_FALSE(snapshot.selectedContent);
    EXPECT_FALSE(snapshot.selectedMarkerRange);
    EXPECT_TRUE(snapshot.selectedRangeIsAvailable);
    EXPECT_EQ(snapshot.selectedRangeLocation, 2);
    EXPECT_EQ(snapshot.selectedRangeLength, 3);
}

TEST_F(FocusCaptureTest, KeepsAnUnclassifiableControlWithoutItsContent)
{
    auto node = testing::group();
    node.value = "label";
    addFocusedField(node);
    FocusSnapshot snapshot = capture();
    EXPECT_EQ(snapshot.capturedSafety, TargetSafety::unclassifiable);
    EXPECT_FALSE(snapshot.value);
    EXPECT_EQ(log->count("insertion capture: focused AX role unclassifiable pid=42 role=panel"), 1u);
}

TEST_F(FocusCaptureTest, RejectsAFocusedElementOfAnotherProcess)
{
    auto node = textField("hello", { 0, 0 });
    node.processID = 77;
    addFocusedField(node);
    EXPECT_FALSE(verifier.captureFocusedElement(pid));
    EXPECT_EQ(log->count("insertion capture: focused AX pid=77 differs from target pid=42 role=text"), 1u);
}

TEST_F(FocusCaptureTest, LogsWhenNothingIsFocused)
{
    EXPECT_FALSE(verifier.captureFocusedElement(pid));
    EXPECT_EQ(log->count("insertion capture: no AX focused element for target pid=42"), 1u);
}

TEST_F(FocusCaptureTest, MarksTheRangeUnavailableWhenNegative)
{
    addFocusedField(textField("hello", { -1, 0 }));
    FocusSnapshot snapshot = capture();
    EXPECT_FALSE(snapshot.selectedRangeIsAvailable);
    EXPECT_EQ(snapshot.selectedRangeLocation, 0);
    EXPECT_EQ(snapshot.selectedRangeLength, 0);
}

TEST_F(FocusCaptureTest, NoticesWebContentAmongTheAncestors)
{
    Node document;
    document.role = std::string(testing::roles::documentWeb);
    NodeID web = accessibility.addElement(window, document);
    NodeID section = accessibility.addElement(web, testing::group());
    NodeID field = accessibility.addElement(section, textField("search", { 6, 0 }));
    accessibility.focus(field);
    EXPECT_TRUE(capture().isWebContent);
}

} // namespace
} // namespace tessary
