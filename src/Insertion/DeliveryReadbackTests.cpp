#include "Insertion/InsertionTestDesktop.h"

namespace tessary {
namespace {

using testing::NodeID;
using testing::textField;

struct ReadbackCase {
    const char* name;
    std::optional<std::string> previous;
    std::optional<std::string> current;
    std::string inserted;
    std::optional<std::int64_t> location;
    std::int64_t replaced;
    std::optional<std::string> selectedText;
    ReadbackResult expected;
};

class DeliveryReadbackTest : public ::testing::TestWithParam<ReadbackCase> { };

TEST_P(DeliveryReadbackTest, JudgesTheFieldReadBack)
{
    const ReadbackCase& c = GetParam();
    EXPECT_EQ(InsertionVerifier::deliveryReadback(
                  c.previous, c.current, c.inserted, c.location, c.replaced, c.selectedText),
        c.expected);
}

INSTANTIATE_TEST_SUITE_P(Fields, DeliveryReadbackTest,
    ::testing::Values(
        ReadbackCase { "letterBetweenLetters", "ac", "abc", "b", 1, 0, "", ReadbackResult::delivered },
        ReadbackCase { "letterDidNotArrive", "ac", "ac", "b", 1, 0, "", ReadbackResult::unchanged },
        ReadbackCase { "unreadableField", "ac", std::nullopt, "b", 1, 0, "", ReadbackResult::inconclusive },
        ReadbackCase { "noPreviousValue", std::nullopt, "abc", "b", 1, 0, "", ReadbackResult::inconclusive },
        ReadbackCase { "sameWordOverItself", "say hello now", "say hello now", "hello", 4, 5, "hello",
            ReadbackResult::delivered },
        ReadbackCase { "selectionReplaced", "say hello now", "say goodbye now", "goodbye", 4, 5, "hello",
            ReadbackResult::delivered },
        ReadbackCase { "selectionNotReplaced", "say hello now", "say hello now", "goodbye", 4, 5, "hello",
            ReadbackResult::unchanged },
        ReadbackCase { "afterASurrogatePair", "😀!", "😀 hi!", " hi", 2, 0, "", ReadbackResult::delivered },
        ReadbackCase { "insideASurrogatePair", "😀", "😀", "x", 1, 0, "", ReadbackResult::unchanged },
        ReadbackCase { "somethingElseArrived", "ac", "axc", "b", 1, 0, "", ReadbackResult::inconclusive },
        ReadbackCase { "noLocation", "ac", "abc", "b", std::nullopt, 0, "", ReadbackResult::inconclusive },
        ReadbackCase { "locationPastTheEnd", "ac", "acb", "b", 3, 0, "", ReadbackResult::inconclusive },
        ReadbackCase {
            "emptyInsertionUnchanged", "ac", "ac", "", std::nullopt, 0, "", ReadbackResult::inconclusive }),
    [](const auto& info) { return std::string(info.param.name); });

using ReadBackDeliveryTest = testing::InsertionTestDesktop;

TEST_F(ReadBackDeliveryTest, ReadsTheCapturedFieldBack)
{
    NodeID field = addFocusedField(textField("ac", { 1, 0 }));
    FocusSnapshot snapshot = capture();
    EXPECT_EQ(verifier.readBackDelivery(snapshot, "b", 0), ReadbackResult::unchanged);
    accessibility.node(field).value = "abc";
    EXPECT_EQ(verifier.readBackDelivery(snapshot, "b", 0), ReadbackResult::delivered);
    EXPECT_EQ(verifier.readBackDelivery(std::nullopt, "b", 0), ReadbackResult::inconclusive);
}

TEST_F(ReadBackDeliveryTest, IsInconclusiveWithoutASafeField)
{
    NodeID field = addFocusedField(textField("ac", { 1, 0 }));
    FocusSnapshot snapshot = capture();
    accessibility.node(field).role = "label";
    EXPECT_EQ(verifier.readBackDelivery(snapshot, "b", 0), ReadbackResult::inconclusive);
    auto other = textField("ac", { 1, 0 }, "other");
    other.frame = platform::ScreenRect { 10, 60, 300, 24 };
    addFocusedField(other);
    EXPECT_EQ(verifier.readBackDelivery(snapshot, "b", 0), ReadbackResult::inconclusive);
}

} // namespace
} // namespace tessary
