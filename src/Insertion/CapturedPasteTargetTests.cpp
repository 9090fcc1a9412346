// The paste inserter bound to a context captured on a fake desktop: every check and read-back answers from
// the fake accessibility tree and workspace; the test's application pastes from the fake clipboard.
#include "Foundation/ManualClock.h"
#include "Insertion/AppContext.h"
#include "Insertion/ClipboardPasteInserter.h"
#include "Insertion/InsertionTestDesktop.h"
#include "Insertion/TextInsertionError.h"
#include "Insertion/UserClipboardFixture.h"
#include "Platform/Clipboard/FakeClipboard.h"
#include "Platform/Clipboard/FakeClipboardKeyWatch.h"
#include "support/MainLoop.h"

#include <gmock/gmock.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using platform::ClipboardSnapshot;
using Case = TextInsertionError::Case;
using testing::Node;
using testing::NodeID;
namespace roles = platform::accessibility_roles;

using testing::userClipboard;

// The target application: on the paste shortcut it reads the clipboard and inserts the text at its caret.
class PastingApplication final : public PasteKeyPoster {
public:
    PastingApplication(platform::FakeAccessibilityClient& accessibility, platform::FakeClipboard& clipboard,
        std::int32_t pid)
        : accessibility_(accessibility)
        , clipboard_(clipboard)
        , pid_(pid)
    {
    }

    bool postPaste(bool terminal) override
    {
        shortcuts.push_back(terminal);
        if (!pastes) {
            return true;
        }
        auto focused = accessibility_.application(pid_).focusedElement;
        auto text = clipboard_.requestText({ 7, pid_ });
        if (focused && text) {
            auto& node = accessibility_.node(*focused);
            node.value = node.value.value_or("") + *text;
        }
        return true;
    }

    bool pastes = true;
    // Whether each shortcut was Control-Shift-V.
    std::vector<bool> shortcuts;

private:
    platform::FakeAccessibilityClient& accessibility_;
    platform::FakeClipboard& clipboard_;
    std::int32_t pid_;
};

class CapturedPasteTargetTest : public testing::InsertionTestDesktop {
public:
    // What the refusal cases change.
    using InsertionTestDesktop::accessibility;
    using InsertionTestDesktop::window;
    using InsertionTestDesktop::workspace;

    CapturedPasteTargetTest()
    {
        clipboard.copyFromOtherApplication(userClipboard);
        inserter.onDeliveryDoubted = [this](const std::string& text) { doubts.push_back(text); };
    }

    ~CapturedPasteTargetTest() override
    {
        inserter.finishActiveTransaction();
        testing::drainMainLoop();
    }

    std::optional<Case> paste(const std::string& text, const AppContext& context)
    {
        auto task = spawn(mainExecutor(),
            [this, text, context]() -> Async<void> { co_await inserter.insert(text, context, 0); });
        testing::pumpUntil([&] { return task.isFinished(); });
        try {
            task.get();
        } catch (const TextInsertionError& error) {
            return error.errorCase();
        }
        return std::nullopt;
    }

    // Lets every observation run to its end.
    void runObservationsOut()
    {
        for (Clock::Duration elapsed {}; elapsed < 5s; elapsed += 5ms) {
            clock.advance(5ms);
            testing::drainMainLoop();
        }
    }

    ManualClock clock;
    platform::FakeClipboard clipboard;
    platform::FakeClipboardKeyWatch keyWatch;
    PastingApplication application { accessibility, clipboard, pid };
    ClipboardPasteInserter inserter { clipboard, &keyWatch, application, verifier, clock };
    std::vector<std::string> doubts;
    NodeID field = 0;
};

TEST_F(CapturedPasteTargetTest, PastesIntoTheCapturedFieldAndPutsTheUserClipboardBack)
{
    const NodeID field = addFocusedField(testing::textField("Dear Ann,", { 9, 0 }));
    EXPECT_EQ(paste(" hello", AppContext::current(verifier)), std::nullopt);
    EXPECT_EQ(accessibility.node(field).value, "Dear Ann, hello");
    runObservationsOut();
    EXPECT_THAT(doubts, ::testing::IsEmpty());
    EXPECT_EQ(clipboard.snapshot(), userClipboard);
    EXPECT_THAT(application.shortcuts, ::testing::ElementsAre(false));
}

TEST_F(CapturedPasteTargetTest, AFieldThatNeverPastesIsDoubted)
{
    application.pastes = false;
    addFocusedField(testing::textField("Dear Ann,", { 9, 0 }));
    EXPECT_EQ(paste(" hello", AppContext::current(verifier)), std::nullopt);
    runObservationsOut();
    EXPECT_THAT(doubts, ::testing::ElementsAre(" hello"));
    EXPECT_EQ(clipboard.snapshot(), userClipboard);
}

TEST_F(CapturedPasteTargetTest, TerminalsAreRecognisedByRoleAndByApplication)
{
    Node terminal = testing::textField("$ ", { 2, 0 });
    terminal.role = std::string(roles::terminal);
    addFocusedField(std::move(terminal));
    EXPECT_EQ(paste("ls", AppContext::current(verifier)), std::nullopt);
    inserter.finishActiveTransaction();

    AppContext knownTerminal = AppContext::current(verifier);
    knownTerminal.focusSnapshot->roleDescriptor = { std::string(roles::text) };
    knownTerminal.bundleID = "org.gnome.Terminal";
    EXPECT_EQ(paste("ls", knownTerminal), std::nullopt);
    EXPECT_THAT(application.shortcuts, ::testing::ElementsAre(true, true));
}

TEST_F(CapturedPasteTargetTest, TheOpaqueTargetIsPastedIntoItsWindowWithoutASnapshot)
{
    workspace.frontmost->applicationID = "com.openai.codex";
    accessibility.application(pid).focusedWindow = window;
    const AppContext context = AppContext::current(verifier);
    ASSERT_FALSE(context.focusSnapshot);
    EXPECT_EQ(paste("hello", context), std::nullopt);
    EXPECT_EQ(application.shortcuts.size(), 1u);

    AppContext elsewhere = context;
    elsewhere.bundleID = "org.example.Other";
    EXPECT_EQ(paste("hello", elsewhere), Case::noFocus);
}

struct PasteTargetRefusal {
    const char* name;
    // Changes the desktop after the context was captured.
    std::function<void(CapturedPasteTargetTest&, AppContext&)> change;
    Case expected;
};

class CapturedPasteRefusalTest : public CapturedPasteTargetTest,
                                 public ::testing::WithParamInterface<PasteTargetRefusal> { };

TEST_P(CapturedPasteRefusalTest, RefusesWithoutTouchingTheClipboard)
{
    field = addFocusedField(testing::textField("brown fox", { 0, 5 }));
    AppContext context = AppContext::current(verifier);
    GetParam().change(*this, context);
    EXPECT_EQ(paste("red", context), GetParam().expected);
    EXPECT_EQ(clipboard.writeCount(), 0);
    EXPECT_TRUE(application.shortcuts.empty());
    EXPECT_EQ(accessibility.node(field).value, "brown fox");
}

INSTANTIATE_TEST_SUITE_P(Changes, CapturedPasteRefusalTest,
    ::testing::Values(
        PasteTargetRefusal { "accessibilityNotTrusted",
            [](CapturedPasteTargetTest& test, AppContext&) { test.accessibility.trusted = false; },
            Case::accessibilityDenied },
        PasteTargetRefusal { "anotherApplicationInFront",
            [](CapturedPasteTargetTest& test, AppContext&) {
                test.workspace.frontmost = platform::RunningApplication { .processID = 77 };
            },
            Case::targetUnavailable },
        PasteTargetRefusal { "aPasswordFieldHasTheFocusNow",
            [](CapturedPasteTargetTest& test, AppContext&) {
                Node password;
                password.role = std::string(roles::passwordText);
                test.accessibility.focus(test.accessibility.addElement(test.window, std::move(password)));
            },
            Case::sensitiveField },
        PasteTargetRefusal { "exactSelectionButTheSelectionMoved",
            [](CapturedPasteTargetTest& test, AppContext& context) {
                context.requiresExactSelection = true;
                auto& node = test.accessibility.node(test.field);
                node.selectedTextRange = platform::TextRange { 6, 3 };
                node.selectedText = "fox";
            },
            Case::targetUnavailable },
        PasteTargetRefusal { "theFieldWasReplacedByAnother",
            [](CapturedPasteTargetTest& test, AppContext&) {
                test.accessibility.focus(
                    test.accessibility.addElement(test.window, testing::textField("", { 0, 0 }, "other")));
            },
            Case::noFocus }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tessary
