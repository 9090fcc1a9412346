#include "Insertion/InsertionTestDesktop.h"

namespace tessary {
namespace {

using platform::TextMarkerRange;
using platform::TextRange;
using testing::Node;
using testing::NodeID;
using testing::textField;

struct ContinuityCase {
    const char* name;
    Node captured;
    std::function<void(Node&)> change;
    TargetContinuity expected;
    const char* logLine;
};

Node markerField(std::optional<std::string> selected)
{
    Node node = textField("hello", { 0, 0 });
    node.selectedTextRange.reset();
    node.selectedText = std::move(selected);
    node.selectedTextMarkerRange = TextMarkerRange { "m1" };
    return node;
}

class ContinuityTest : public testing::InsertionTestDesktop,
                       public ::testing::WithParamInterface<ContinuityCase> { };

TEST_P(ContinuityTest, ComparesTheLiveFieldWithTheSnapshot)
{
    const ContinuityCase& example = GetParam();
    NodeID field = addFocusedField(example.captured);
    FocusSnapshot snapshot = capture();
    example.change(accessibility.node(field));
    EXPECT_EQ(verifier.continuity(snapshot), example.expected);
    if (*example.logLine != '\0') {
        EXPECT_EQ(log->count(example.logLine), 1u) << ::testing::PrintToString(log->messages());
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, ContinuityTest,
    ::testing::Values(ContinuityCase { "nothingChanged", textField("hello", { 5, 0 }), [](Node&) {},
                          TargetContinuity::verified, "" },
        ContinuityCase { "valueChangedUnderTheSameRange", textField("hello", { 5, 0 }),
            [](Node& n) { n.value = "hello!"; }, TargetContinuity::unverifiable,
            "insertion target unverifiable: value changed capturedLength=5 liveLength=6" },
        ContinuityCase { "valueUnreadable", textField("hello", { 5, 0 }), [](Node& n) { n.value.reset(); },
            TargetContinuity::unverifiable,
            "insertion target unverifiable: value changed capturedLength=5 liveLength=-1" },
        ContinuityCase { "caretMovedValueUnchanged", textField("hello", { 5, 0 }),
            [](Node& n) {
                n.selectedTextRange = TextRange { 2, 0 };
            },
            TargetContinuity::selectionChanged,
            "insertion target rejected: selection moved captured=5:0 live=2:0" },
        ContinuityCase { "caretDriftedWithTheValue", textField("hello", { 5, 0 }),
            [](Node& n) {
                n.value = "hello there";
                n.selectedTextRange = TextRange { 11, 0 };
            },
            TargetContinuity::unverifiable,
            "insertion target unverifiable: caret drifted with value change captured=5 live=11" },
        ContinuityCase { "selectionShrank", textField("hello world", { 6, 5 }),
            [](Node& n) {
                n.selectedTextRange = TextRange { 6, 0 };
                n.selectedText.reset();
            },
            TargetContinuity::selectionChanged,
            "insertion target rejected: selection moved captured=6:5 live=6:0" },
        ContinuityCase { "selectedTextDiffers", textField("hello world", { 6, 5 }),
            [](Node& n) { n.selectedText = "hello"; }, TargetContinuity::selectionChanged, "" },
        ContinuityCase { "rangeUnreadable", textField("hello", { 5, 0 }),
            [](Node& n) { n.selectedTextRange.reset(); }, TargetContinuity::unverifiable,
            "insertion target unverifiable: selection range unavailable" },
        ContinuityCase { "markersWithSelectedText", markerField(""),
            [](Node& n) { n.selectedTextMarkerRange = TextMarkerRange { "m2" }; }, TargetContinuity::verified,
            "" },
        ContinuityCase { "equalMarkersWithoutSelectedText", markerField(std::nullopt), [](Node&) {},
            TargetContinuity::verified, "" },
        ContinuityCase { "otherMarkersWithoutSelectedText", markerField(std::nullopt),
            [](Node& n) { n.selectedTextMarkerRange = TextMarkerRange { "m2" }; },
            TargetContinuity::unverifiable, "" },
        ContinuityCase { "markersWithValueChanged", markerField(""), [](Node& n) { n.value = "help"; },
            TargetContinuity::unverifiable, "" },
        ContinuityCase { "noSelectionInformation", markerField(std::nullopt),
            [](Node& n) { n.selectedTextMarkerRange.reset(); }, TargetContinuity::unverifiable, "" }),
    [](const auto& info) { return std::string(info.param.name); });

using ContinuityCheckTest = testing::InsertionTestDesktop;

TEST_F(ContinuityCheckTest, ReportsAnotherFocusedFieldAsElementChanged)
{
    addFocusedField(textField("hello", { 5, 0 }));
    FocusSnapshot snapshot = capture();
    addFocusedField(textField("other", { 0, 0 }, "other"));
    EXPECT_EQ(verifier.continuity(snapshot), TargetContinuity::elementChanged);
    EXPECT_EQ(log->count("insertion target rejected: focused AX element changed"), 1u);
}

TEST_F(ContinuityCheckTest, ReportsTheSafetyAtDelivery)
{
    EXPECT_EQ(verifier.targetSafety(std::optional<FocusSnapshot>()), TargetSafety::unclassifiable);

    NodeID field = addFocusedField(textField("hello", { 5, 0 }));
    FocusSnapshot snapshot = capture();
    EXPECT_EQ(verifier.targetSafety(snapshot), TargetSafety::safe);

    accessibility.node(field).value = "hello!";
    EXPECT_EQ(verifier.targetSafety(snapshot), TargetSafety::safe) << "unverifiable keeps the class";

    accessibility.node(field).value = "hello";
    accessibility.node(field).selectedTextRange = TextRange { 0, 0 };
    EXPECT_EQ(verifier.targetSafety(snapshot), TargetSafety::unclassifiable) << "the selection moved";

    Node password = textField("", { 0, 0 }, "password");
    password.role = std::string(testing::roles::passwordText);
    addFocusedField(password);
    EXPECT_EQ(verifier.targetSafety(snapshot), TargetSafety::secure);
}

TEST_F(ContinuityCheckTest, ReadsTheFocusOnceForTheSafety)
{
    addFocusedField(textField("hello", { 5, 0 }));
    FocusSnapshot snapshot = capture();
    accessibility.applicationFocusRequests = 0;
    EXPECT_EQ(verifier.targetSafety(snapshot), TargetSafety::safe);
    EXPECT_EQ(accessibility.applicationFocusRequests, 1u);

    addFocusedField(textField("other", { 0, 0 }, "other"));
    accessibility.applicationFocusRequests = 0;
    EXPECT_EQ(verifier.targetSafety(snapshot), TargetSafety::unclassifiable) << "another field has the focus";
    EXPECT_EQ(accessibility.applicationFocusRequests, 1u);
    EXPECT_EQ(log->count("insertion target rejected: focused AX element changed"), 1u);
}

TEST_F(ContinuityCheckTest, ReportsACapturedFieldThatTurnedSecure)
{
    NodeID field = addFocusedField(textField("hello", { 5, 0 }));
    FocusSnapshot snapshot = capture();
    accessibility.node(field).protectedContent = true;
    EXPECT_EQ(verifier.targetSafety(snapshot), TargetSafety::secure);
}

} // namespace
} // namespace tessary
