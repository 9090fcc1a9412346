#include "Insertion/AppContext.h"
#include "Insertion/InsertionTestDesktop.h"

namespace tessary {
namespace {

using platform::TextRange;
using testing::Node;
using testing::NodeID;
using testing::textField;

class SelectionReaderTest : public testing::InsertionTestDesktop {
protected:
    AppContext contextWith(Node node)
    {
        field = addFocusedField(std::move(node));
        return AppContext::current(verifier);
    }

    NodeID field = 0;
};

TEST_F(SelectionReaderTest, ReturnsTheSelectedTextUntrimmed)
{
    auto selected = verifier.selectedText(contextWith(textField("say hello now", { 4, 6 })));
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->text, "hello ");
    EXPECT_EQ(selected->context.processID, pid);
}

TEST_F(SelectionReaderTest, IgnoresASelectionOfWhiteSpaceOnly)
{
    EXPECT_FALSE(verifier.selectedText(contextWith(textField("a \n\t b", { 1, 4 }))));
}

TEST_F(SelectionReaderTest, NeverReadsASecureField)
{
    Node password = textField("hunter2", { 0, 7 });
    password.role = std::string(testing::roles::passwordText);
    AppContext context = contextWith(password);
    ASSERT_TRUE(context.focusSnapshot);
    EXPECT_FALSE(verifier.selectedText(context));
    EXPECT_FALSE(verifier.selectedText(AppContext {}));
}

TEST_F(SelectionReaderTest, FallsBackToTheMarkerRangeAndThenToTheCapturedRange)
{
    Node node = textField("a😀bc", { 1, 3 });
    node.selectedText.reset();
    AppContext context = contextWith(node);
    auto byRange = verifier.selectedText(context);
    ASSERT_TRUE(byRange);
    EXPECT_EQ(byRange->text, "😀b");

    accessibility.node(field).selectedTextMarkerRange = platform::TextMarkerRange { "m" };
    accessibility.node(field).markerRangeText = "from markers";
    EXPECT_EQ(verifier.selectedText(context)->text, "from markers");
}

TEST_F(SelectionReaderTest, FindsNoSelectionAtACaret)
{
    EXPECT_FALSE(verifier.selectedText(contextWith(textField("hello", { 5, 0 }))));
}

TEST_F(SelectionReaderTest, KnowsWhetherTheSelectionIsStillCurrent)
{
    AppContext context = contextWith(textField("say hello now", { 4, 5 }));
    auto selected = verifier.selectedText(context);
    ASSERT_TRUE(selected);
    EXPECT_TRUE(verifier.selectionIsCurrent(*selected));

    Node& live = accessibility.node(field);
    live.selectedTextRange = TextRange { 0, 3 };
    live.selectedText = "say";
    EXPECT_FALSE(verifier.selectionIsCurrent(*selected)) << "the selection moved";

    live.selectedTextRange = TextRange { 4, 5 };
    live.selectedText = "jello";
    live.value = "say jello now";
    EXPECT_FALSE(verifier.selectionIsCurrent(*selected)) << "the selected text was edited";

    live.selectedText = "hello";
    live.value = "say hello now";
    EXPECT_TRUE(verifier.selectionIsCurrent(*selected));
    workspace.frontmost->processID = 77;
    EXPECT_FALSE(verifier.selectionIsCurrent(*selected)) << "another application is in front";
}

TEST_F(SelectionReaderTest, ChecksTheValueWhenNoRangeWasCaptured)
{
    Node node = textField("say hello now", { 4, 5 });
    node.selectedTextRange.reset();
    AppContext context = contextWith(node);
    auto selected = verifier.selectedText(context);
    ASSERT_TRUE(selected);
    EXPECT_TRUE(verifier.selectionIsCurrent(*selected));
    accessibility.node(field).value = "say hello now!";
    EXPECT_FALSE(verifier.selectionIsCurrent(*selected));
}

} // namespace
} // namespace tessary
