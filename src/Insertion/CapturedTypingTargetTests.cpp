// The keystroke inserter bound to a context captured on a fake desktop: every check answers from the fake
// accessibility tree and workspace, and the fake keyboard types into the focused node.
#include "Foundation/ManualClock.h"
#include "Insertion/AppContext.h"
#include "Insertion/InsertionTestDesktop.h"
#include "Insertion/KeystrokeInserter.h"
#include "Insertion/TextInsertionError.h"
#include "Platform/Input/FakeSyntheticKeyboard.h"
#include "support/MainLoop.h"

#include <gmock/gmock.h>

#include <functional>
#include <optional>
#include <string>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using platform::FakeSyntheticKeyboard;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Case = TextInsertionError::Case;
using testing::Node;
using testing::NodeID;
namespace roles = platform::accessibility_roles;

class CapturedTypingTargetTest : public testing::InsertionTestDesktop {
public:
    // What the refusal cases change.
    using InsertionTestDesktop::accessibility;
    using InsertionTestDesktop::workspace;

    CapturedTypingTargetTest()
    {
        field = addFocusedField(testing::textField("Dear Ann,", { 9, 0 }));
        keyboard.onEvent([this](const FakeSyntheticKeyboard::Event& event) {
            ++chunksTyped;
            if (acceptsKeys) {
                typeIntoFocus(event.text);
            }
            if (afterFirstChunk && chunksTyped == 1) {
                afterFirstChunk();
            }
        });
    }

    // The focused application inserts typed text at its caret.
    void typeIntoFocus(const std::string& text)
    {
        auto focused = accessibility.application(pid).focusedElement;
        if (!focused) {
            return;
        }
        auto& node = accessibility.node(*focused);
        const auto caret = node.selectedTextRange.value_or(platform::TextRange { 0, 0 });
        const std::string value = node.value.value_or(std::string());
        const std::int64_t end = caret.location + caret.length;
        node.value = utf16Substring(value, 0, caret.location).value_or("") + text
            + utf16Substring(value, end, utf16Length(value) - end).value_or("");
        node.selectedTextRange = platform::TextRange { caret.location + utf16Length(text), 0 };
        node.selectedText = "";
    }

    std::optional<Case> type(const std::string& text, const AppContext& context)
    {
        auto task = spawn(mainExecutor(),
            [this, text, context]() -> Async<void> { co_await inserter.insert(text, context, 0); });
        while (!task.isFinished()) {
            testing::pumpUntil([&] { return task.isFinished() || clock.sleeperCount() > 0; });
            if (clock.sleeperCount() > 0) {
                clock.advance(10ms);
            }
        }
        try {
            task.get();
        } catch (const TextInsertionError& error) {
            return error.errorCase();
        }
        return std::nullopt;
    }

    NodeID addPasswordField()
    {
        Node node;
        node.role = std::string(roles::passwordText);
        node.value = "hunter2";
        return accessibility.addElement(window, std::move(node));
    }

    ManualClock clock;
    FakeSyntheticKeyboard keyboard;
    KeystrokeInserter inserter { keyboard, verifier, clock };
    NodeID field = 0;
    bool acceptsKeys = true;
    int chunksTyped = 0;
    std::function<void()> afterFirstChunk;
};

TEST_F(CapturedTypingTargetTest, TypesIntoTheCapturedFieldAndReadsItBack)
{
    const AppContext context = AppContext::current(verifier);
    EXPECT_EQ(type(" see you at 10:30 \U0001F44B", context), std::nullopt);
    EXPECT_EQ(accessibility.node(field).value, "Dear Ann, see you at 10:30 \U0001F44B");
    EXPECT_EQ(verifier.readBackDelivery(context.focusSnapshot, " see you at 10:30 \U0001F44B", 0),
        ReadbackResult::delivered);
}

TEST_F(CapturedTypingTargetTest, AFieldThatSwallowsTheKeysIsUncertain)
{
    acceptsKeys = false;
    EXPECT_EQ(type(" hello", AppContext::current(verifier)), Case::deliveryUncertain);
    EXPECT_THAT(keyboard.typedTexts(), ElementsAre(" hello"));
}

TEST_F(CapturedTypingTargetTest, AnotherKindOfFieldTakingTheFocusStopsTyping)
{
    const NodeID other = accessibility.addElement(window, [] {
        Node node = testing::textField("", { 0, 0 }, "notes");
        node.role = std::string(roles::entry);
        return node;
    }());
    afterFirstChunk = [&] { accessibility.focus(other); };
    const std::string text(45, 'a');
    EXPECT_EQ(type(text, AppContext::current(verifier)), Case::targetUnavailable);
    EXPECT_THAT(keyboard.typedTexts(), ElementsAre(std::string(20, 'a')));
    EXPECT_EQ(accessibility.node(other).value, "");
}

struct TypingTargetRefusal {
    const char* name;
    // Changes the desktop after the context was captured.
    std::function<void(CapturedTypingTargetTest&)> change;
    Case expected;
};

class CapturedTypingRefusalTest : public CapturedTypingTargetTest,
                                  public ::testing::WithParamInterface<TypingTargetRefusal> { };

TEST_P(CapturedTypingRefusalTest, RefusesBeforeAnyKey)
{
    const AppContext context = AppContext::current(verifier);
    GetParam().change(*this);
    EXPECT_EQ(type("hello", context), GetParam().expected);
    EXPECT_THAT(keyboard.events(), IsEmpty());
    EXPECT_EQ(accessibility.node(field).value, "Dear Ann,");
}

INSTANTIATE_TEST_SUITE_P(Changes, CapturedTypingRefusalTest,
    ::testing::Values(TypingTargetRefusal { "accessibilityNotTrusted",
                          [](CapturedTypingTargetTest& test) { test.accessibility.trusted = false; },
                          Case::accessibilityDenied },
        TypingTargetRefusal { "anotherApplicationInFront",
            [](CapturedTypingTargetTest& test) {
                test.workspace.frontmost = platform::RunningApplication { .processID = 77 };
            },
            Case::targetUnavailable },
        TypingTargetRefusal { "noApplicationInFront",
            [](CapturedTypingTargetTest& test) { test.workspace.frontmost.reset(); },
            Case::targetUnavailable },
        TypingTargetRefusal { "aPasswordFieldHasTheFocusNow",
            [](CapturedTypingTargetTest& test) { test.accessibility.focus(test.addPasswordField()); },
            Case::sensitiveField },
        TypingTargetRefusal { "theCaretMoved",
            [](CapturedTypingTargetTest& test) {
                test.accessibility.node(test.field).selectedTextRange = platform::TextRange { 2, 0 };
            },
            Case::noFocus }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CapturedTypingTargetTest, NothingFocusedAtCaptureIsNoFocus)
{
    accessibility.application(pid).focusedElement.reset();
    accessibility.node(window).focusedElement.reset();
    accessibility.systemWideFocus.reset();
    const AppContext context = AppContext::current(verifier);
    ASSERT_FALSE(context.focusSnapshot);
    EXPECT_EQ(type("hello", context), Case::noFocus);
    EXPECT_THAT(keyboard.events(), IsEmpty());
}

TEST_F(CapturedTypingTargetTest, ACapturedPasswordFieldIsSensitive)
{
    accessibility.focus(addPasswordField());
    const AppContext context = AppContext::current(verifier);
    ASSERT_TRUE(context.focusSnapshot);
    EXPECT_EQ(type("hello", context), Case::sensitiveField);
    EXPECT_THAT(keyboard.events(), IsEmpty());
}

} // namespace
} // namespace tessary
