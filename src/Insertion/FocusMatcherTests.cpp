#include "Insertion/InsertionTestDesktop.h"

namespace tessary {
namespace {

using platform::TextRange;
using testing::NodeID;
using testing::textField;

struct RebindCase {
    const char* name;
    FieldRebinding evidence;
    bool expected;
};

FieldRebinding sameField()
{
    return { .identifierMatches = true,
        .frameMatches = false,
        .capturedValue = "one two one",
        .liveValue = "one two one",
        .capturedRange = TextRange { 4, 3 },
        .liveRange = TextRange { 4, 3 },
        .capturedSelectedText = "two",
        .liveSelectedText = "two" };
}

FieldRebinding with(std::function<void(FieldRebinding&)> change)
{
    FieldRebinding evidence = sameField();
    change(evidence);
    return evidence;
}

FieldRebinding withoutRanges(std::string selected)
{
    return with([&](FieldRebinding& evidence) {
        evidence.capturedRange.reset();
        evidence.liveRange.reset();
        evidence.capturedSelectedText = selected;
        evidence.liveSelectedText = selected;
    });
}

class CanRebindFieldTest : public ::testing::TestWithParam<RebindCase> { };

TEST_P(CanRebindFieldTest, DecidesFromTheEvidence)
{
    EXPECT_EQ(InsertionVerifier::canRebindField(GetParam().evidence), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Evidence, CanRebindFieldTest,
    ::testing::Values(RebindCase { "sameField", sameField(), true },
        RebindCase { "frameInsteadOfIdentifier", with([](auto& e) {
                        e.identifierMatches = false;
                        e.frameMatches = true;
                    }),
            true },
        RebindCase { "neitherIdentifierNorFrame", with([](auto& e) { e.identifierMatches = false; }), false },
        RebindCase { "valueChanged", with([](auto& e) { e.liveValue = "one two"; }), false },
        RebindCase { "valueUnreadable", with([](auto& e) { e.liveValue.reset(); }), false },
        RebindCase { "rangeMoved", with([](auto& e) {
                        e.liveRange = TextRange { 0, 3 };
                    }),
            false },
        RebindCase { "rangeLost", with([](auto& e) { e.liveRange.reset(); }), false },
        RebindCase { "liveRangeWithoutCapturedRange", with([](auto& e) { e.capturedRange.reset(); }), false },
        RebindCase { "selectionOccurringOnce", withoutRanges("two"), true },
        RebindCase { "selectionOccurringTwice", withoutRanges("one"), false },
        RebindCase { "emptySelection", withoutRanges(""), true },
        RebindCase { "selectionsDiffer", with([](auto& e) {
                        e.capturedRange.reset();
                        e.liveRange.reset();
                        e.liveSelectedText = "one";
                    }),
            false }),
    [](const auto& info) { return std::string(info.param.name); });

class FocusMatcherTest : public testing::InsertionTestDesktop {
protected:
    NodeID field = addFocusedField(textField("hello world", { 6, 5 }));
};

TEST_F(FocusMatcherTest, FindsTheCapturedElement)
{
    FocusSnapshot snapshot = capture();
    EXPECT_EQ(verifier.matchingFocusedElement(snapshot), accessibility.element(field));
}

TEST_F(FocusMatcherTest, FindsARecreatedElementWithTheSameIdentityAndContent)
{
    FocusSnapshot snapshot = capture();
    NodeID recreated = accessibility.recreate(field);
    EXPECT_EQ(verifier.matchingFocusedElement(snapshot), accessibility.element(recreated));
}

TEST_F(FocusMatcherTest, RefusesARecreationWithoutIdentifierInAnotherPlace)
{
    accessibility.node(field).identifier.reset();
    FocusSnapshot snapshot = capture();
    NodeID recreated = accessibility.recreate(field);
    accessibility.node(recreated).frame = platform::ScreenRect { 10, 60, 300, 24 };
    EXPECT_FALSE(verifier.matchingFocusedElement(snapshot));
}

TEST_F(FocusMatcherTest, RefusesARecreationWhoseSelectionIsAmbiguous)
{
    for (const char* value : { "to be or not to be", "to see or not to be" }) {
        auto& node = accessibility.node(field);
        node.value = value;
        node.selectedTextRange.reset();
        node.selectedText = "to be";
        FocusSnapshot snapshot = capture();
        field = accessibility.recreate(field);
        const bool once = std::string(value) == "to see or not to be";
        EXPECT_EQ(verifier.matchingFocusedElement(snapshot).has_value(), once) << value;
    }
}

TEST_F(FocusMatcherTest, IgnoresTheFocusOfAnotherFrontmostApplication)
{
    FocusSnapshot snapshot = capture();
    NodeID otherWindow = accessibility.addWindow(77);
    accessibility.focus(accessibility.addElement(otherWindow, textField("hello world", { 6, 5 })));
    workspace.frontmost = platform::RunningApplication { .processID = 77 };
    EXPECT_FALSE(verifier.matchingFocusedElement(snapshot));
    EXPECT_EQ(verifier.matchingDeliveryElement(snapshot), accessibility.element(field));
}

TEST_F(FocusMatcherTest, MatchesADeliveryFieldWhoseValueChanged)
{
    FocusSnapshot snapshot = capture();
    NodeID recreated = accessibility.recreate(field);
    accessibility.node(recreated).value = "hello there";
    EXPECT_FALSE(verifier.matchingFocusedElement(snapshot));
    EXPECT_EQ(verifier.matchingDeliveryElement(snapshot), accessibility.element(recreated));
}

TEST_F(FocusMatcherTest, TreatsTheSameKindOfControlInTheSameWindowAsEquivalent)
{
    FocusSnapshot snapshot = capture();
    NodeID other = accessibility.addElement(window, textField("changed", { 0, 0 }, "other"));
    accessibility.focus(other);
    EXPECT_TRUE(verifier.isEquivalentElement(snapshot));
    EXPECT_EQ(log->count("insertion target matched after element recreation role=text"), 1u);

    NodeID secondWindow = accessibility.addWindow(pid);
    accessibility.focus(accessibility.addElement(secondWindow, textField("changed", { 0, 0 })));
    EXPECT_FALSE(verifier.isEquivalentElement(snapshot));
}

} // namespace
} // namespace tessary
