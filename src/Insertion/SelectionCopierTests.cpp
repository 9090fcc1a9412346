#include "Foundation/ManualClock.h"
#include "Insertion/InsertionTestDesktop.h"
#include "Insertion/PasteKeyPoster.h"
#include "Insertion/SelectionCopier.h"
#include "Insertion/SelectionCopyAttribution.h"
#include "Insertion/TextInsertionError.h"
#include "Insertion/UserClipboardFixture.h"
#include "Platform/Clipboard/FakeClipboard.h"
#include "Platform/Input/FakeSyntheticKeyboard.h"
#include "support/MainLoop.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using platform::ClipboardRepresentation;
using platform::ClipboardSnapshot;
using platform::FakeSyntheticKeyboard;
using platform::KeyChord;
using platform::KeyModifiers;
using testing::Node;
using testing::textField;
using Case = TextInsertionError::Case;

using testing::userClipboard;

// What a target puts on the clipboard when it copies: the text and further representations.
ClipboardSnapshot copied(const std::string& text, std::vector<ClipboardRepresentation> more = {})
{
    ClipboardSnapshot content { { { "UTF8_STRING", text, {}, 8 } } };
    content.representations.insert(content.representations.end(), more.begin(), more.end());
    return content;
}

ClipboardRepresentation source(const std::string& applicationID)
{
    return { "org.nspasteboard.source", applicationID, {}, 8 };
}

const std::vector<ClipboardRepresentation> chromiumMarks {
    { "chromium/x-internal-source-rfh-token", "renderer-7", {}, 8 },
    { "chromium/x-source-url", "https://example.org/", {}, 8 },
};

class NoPasteKeys final : public PasteKeyPoster {
public:
    bool postPaste(bool) override { return true; }
};

// A selection copy on a fake desktop, clipboard and keyboard with a manual clock. The test plays the
// target: what it does when the copy keys arrive.
class SelectionCopierTest : public testing::InsertionTestDesktop {
protected:
    SelectionCopierTest()
    {
        clipboard.copyFromOtherApplication(userClipboard);
        keyboard.onEvent([this](const FakeSyntheticKeyboard::Event& event) {
            if (event.kind == FakeSyntheticKeyboard::Event::Kind::keyUp) {
                copyKeys.push_back(event.chord);
                if (onCopyKeys) {
                    onCopyKeys();
                }
            }
        });
    }

    ~SelectionCopierTest() override { testing::drainMainLoop(); }

    // "say hello now" with "hello" selected, readable over accessibility.
    AppContext selectedHello() { return contextAt(textField("say hello now", { 4, 5 })); }

    // A selection of five units whose text accessibility does not give.
    AppContext unreadableSelection()
    {
        Node node = textField("say hello now", { 4, 5 });
        node.value.reset();
        node.selectedText.reset();
        return contextAt(node);
    }

    AppContext contextAt(Node node)
    {
        field = addFocusedField(std::move(node));
        return AppContext::current(verifier);
    }

    // The target copies `content` each time it gets the copy keys.
    void targetCopies(ClipboardSnapshot content)
    {
        onCopyKeys = [this, content] { clipboard.copyFromOtherApplication(content); };
    }

    Task<std::optional<std::string>> start(const AppContext& context)
    {
        return spawn(mainExecutor(), [this, context]() -> Async<std::optional<std::string>> {
            co_return co_await copier.copySelectedText(context);
        });
    }

    // Moves time forward in small steps, letting every task that wakes run.
    void advance(Clock::Duration total)
    {
        for (Clock::Duration elapsed {}; elapsed < total; elapsed += 5ms) {
            testing::drainMainLoop();
            clock.advance(5ms);
        }
        testing::drainMainLoop();
    }

    // Runs a copy to its end; rethrows what it threw.
    std::optional<std::string> copy(const AppContext& context)
    {
        auto task = start(context);
        advance(2s);
        EXPECT_TRUE(task.isFinished());
        EXPECT_FALSE(paste.isCopyingSelection()) << "every exit gives the clipboard back to pastes";
        return task.get();
    }

    std::optional<Case> failureOf(const AppContext& context)
    {
        try {
            copy(context);
        } catch (const TextInsertionError& error) {
            return error.errorCase();
        }
        return std::nullopt;
    }

    static KeyChord controlC(bool shift = false)
    {
        return { XKB_KEY_c, KeyModifiers { .shift = shift, .control = true } };
    }

    ManualClock clock;
    platform::FakeClipboard clipboard;
    FakeSyntheticKeyboard keyboard;
    NoPasteKeys pasteKeys;
    ClipboardPasteInserter paste { clipboard, nullptr, pasteKeys, verifier, clock };
    SelectionCopier copier { clipboard, paste, keyboard, verifier, clock };
    std::vector<KeyChord> copyKeys;
    std::function<void()> onCopyKeys;
    testing::NodeID field = 0;
};

TEST_F(SelectionCopierTest, CopiesTheExpectedTextAndPutsTheUserClipboardBack)
{
    targetCopies(copied("hello"));
    EXPECT_EQ(copy(selectedHello()), "hello");
    EXPECT_EQ(copyKeys, std::vector<KeyChord> { controlC() });
    EXPECT_EQ(clipboard.snapshot(), userClipboard);
}

TEST_F(SelectionCopierTest, HoldsAMarkedTokenWhileTheCopyIsPending)
{
    std::optional<std::string> pending;
    std::optional<std::string> transaction;
    onCopyKeys = [&] {
        pending = clipboard.text();
        transaction = clipboard.data("app.tessary.paste-transaction");
        EXPECT_TRUE(paste.isCopyingSelection());
        EXPECT_TRUE(clipboard.data("org.nspasteboard.ConcealedType"));
        EXPECT_TRUE(clipboard.data("org.nspasteboard.TransientType"));
        EXPECT_EQ(clipboard.data("x-kde-passwordManagerHint"), "secret");
        EXPECT_FALSE(clipboard.data("org.nspasteboard.AutoGeneratedType"));
        clipboard.copyFromOtherApplication(copied("hello"));
    };
    copy(selectedHello());
    ASSERT_TRUE(pending);
    EXPECT_TRUE(pending->starts_with("tessary-selection-")) << *pending;
    EXPECT_EQ(pending->size(), std::string("tessary-selection-").size() + 36);
    const std::string uuid = pending->substr(18);
    EXPECT_EQ(QString::fromStdString(uuid).toUpper().toStdString(), uuid);
    ASSERT_TRUE(transaction);
    EXPECT_NE(uuid, *transaction) << "the transaction mark has a UUID of its own";
}

TEST_F(SelectionCopierTest, ATerminalGetsControlShiftC)
{
    workspace.frontmost->applicationID = "org.gnome.Terminal";
    targetCopies(copied("hello"));
    EXPECT_EQ(copy(selectedHello()), "hello");
    EXPECT_EQ(copyKeys, std::vector<KeyChord> { controlC(true) });
}

TEST_F(SelectionCopierTest, ATargetThatIgnoresTheKeysGetsTheUserClipboardBackAfterTwentyWaits)
{
    auto task = start(selectedHello());
    advance(475ms);
    EXPECT_FALSE(task.isFinished()) << "still waiting after 19 waits of 25 ms";
    EXPECT_NE(clipboard.text(), "the user's text");
    advance(25ms);
    ASSERT_TRUE(task.isFinished());
    EXPECT_EQ(task.get(), std::nullopt);
    EXPECT_EQ(clipboard.snapshot(), userClipboard);
    EXPECT_FALSE(paste.isCopyingSelection());
}

// Targets whose state makes a copy pointless: nothing is posted and the clipboard is not touched.
class UntouchedTest;

struct UntouchedCase {
    const char* name;
    std::function<AppContext(UntouchedTest&)> target;
};

class UntouchedTest : public SelectionCopierTest, public ::testing::WithParamInterface<UntouchedCase> {
public:
    AppContext caret() { return contextAt(textField("say hello now", { 4, 0 })); }
    AppContext noSnapshot()
    {
        accessibility.application(pid).focusedWindow = window;
        return AppContext::current(verifier);
    }
    AppContext secureField()
    {
        Node password = textField("hunter2", { 0, 7 });
        password.role = std::string(testing::roles::passwordText);
        return contextAt(password);
    }
    AppContext anotherApplicationInFront()
    {
        AppContext context = selectedHello();
        workspace.frontmost->processID = 77;
        return context;
    }
    AppContext selectionMoved()
    {
        AppContext context = selectedHello();
        accessibility.node(field).selectedTextRange = platform::TextRange { 0, 3 };
        return context;
    }
};

TEST_P(UntouchedTest, ReturnsNothingWithoutTouchingTheClipboard)
{
    targetCopies(copied("hello"));
    const AppContext context = GetParam().target(*this);
    const int writes = clipboard.writeCount();
    const auto changes = clipboard.changeCount();
    EXPECT_EQ(copy(context), std::nullopt);
    EXPECT_EQ(clipboard.writeCount(), writes);
    EXPECT_EQ(clipboard.changeCount(), changes);
    EXPECT_TRUE(copyKeys.empty());
}

INSTANTIATE_TEST_SUITE_P(Targets, UntouchedTest,
    ::testing::Values(UntouchedCase { "caretOnly", &UntouchedTest::caret },
        UntouchedCase { "noSnapshotAndNotTheOpaqueTarget", &UntouchedTest::noSnapshot },
        UntouchedCase { "secureField", &UntouchedTest::secureField },
        UntouchedCase { "anotherApplicationInFront", &UntouchedTest::anotherApplicationInFront },
        UntouchedCase { "selectionMoved", &UntouchedTest::selectionMoved }),
    [](const auto& info) { return std::string(info.param.name); });

// What the target's copy brings, and what becomes of it and of the user's clipboard.
struct AttributionCase {
    const char* name;
    bool expectedTextReadable;
    ClipboardSnapshot copy;
    std::optional<std::string> result;
    bool userClipboardBack;
};

class AttributionTest : public SelectionCopierTest, public ::testing::WithParamInterface<AttributionCase> { };

TEST_P(AttributionTest, AcceptsOnlyCopiesThatCanBeShownToBeTheTargetsSelection)
{
    const AttributionCase& example = GetParam();
    const AppContext context = example.expectedTextReadable ? selectedHello() : unreadableSelection();
    targetCopies(example.copy);
    if (example.result) {
        EXPECT_EQ(copy(context), example.result);
    } else {
        EXPECT_EQ(failureOf(context), Case::pasteboardLost);
    }
    EXPECT_EQ(clipboard.snapshot(), example.userClipboardBack ? userClipboard : example.copy);
}

INSTANTIATE_TEST_SUITE_P(Copies, AttributionTest,
    ::testing::Values(AttributionCase { "expectedText", true, copied("hello"), "hello", true },
        AttributionCase { "expectedTextNamingTheTarget", true,
            copied("hello", { source("org.example.Editor") }), "hello", true },
        AttributionCase { "otherTextNamingTheTarget", true, copied("hell", { source("org.example.Editor") }),
            std::nullopt, false },
        AttributionCase { "expectedTextWithASpaceMore", true, copied("hello "), std::nullopt, false },
        AttributionCase { "expectedTextFromAnotherApplication", true,
            copied("hello", { source("org.example.Other") }), std::nullopt, false },
        AttributionCase {
            "sourceNamesTheTarget", false, copied("hello", { source("org.example.Editor") }), "hello", true },
        AttributionCase { "sourceNamesAnotherApplication", false,
            copied("hello", { source("org.example.Other") }), std::nullopt, false },
        AttributionCase { "noSourceAndNoMarks", false, copied("hello"), std::nullopt, false },
        AttributionCase { "whiteSpaceOnly", false, copied(" \n\t", { source("org.example.Editor") }),
            std::nullopt, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectionCopierTest, AChromiumCopyIsAcceptedWhenASecondCopyBringsTheSame)
{
    targetCopies(copied("hello", chromiumMarks));
    EXPECT_EQ(copy(unreadableSelection()), "hello");
    EXPECT_EQ(copyKeys, (std::vector<KeyChord> { controlC(), controlC() }));
    EXPECT_EQ(clipboard.snapshot(), userClipboard);
}

TEST_F(SelectionCopierTest, AChromiumCopyIsRejectedWhenTheSecondCopyDiffers)
{
    std::vector<ClipboardSnapshot> copies { copied("hello", chromiumMarks),
        copied("hello", { chromiumMarks[0], { "chromium/x-source-url", "https://example.com/", {}, 8 } }) };
    onCopyKeys = [&] {
        clipboard.copyFromOtherApplication(copies.front());
        copies.erase(copies.begin());
    };
    EXPECT_EQ(failureOf(unreadableSelection()), Case::pasteboardLost);
    EXPECT_EQ(clipboard.text(), "hello") << "content not shown to be the target's stays";
}

TEST_F(SelectionCopierTest, AChromiumCopyIsLostWhenTheSecondCopyNeverLands)
{
    int copies = 0;
    onCopyKeys = [&] {
        if (++copies == 1) {
            clipboard.copyFromOtherApplication(copied("hello", chromiumMarks));
        }
    };
    auto task = start(unreadableSelection());
    advance(30ms);
    ASSERT_EQ(copies, 2);
    advance(475ms);
    EXPECT_FALSE(task.isFinished()) << "the second copy is waited for 20 times 25 ms";
    advance(50ms);
    ASSERT_TRUE(task.isFinished());
    EXPECT_THROW(task.get(), TextInsertionError);
    EXPECT_EQ(clipboard.snapshot(), copied("hello", chromiumMarks));
}

TEST_F(SelectionCopierTest, AnotherApplicationInFrontAfterTheCopyLosesIt)
{
    onCopyKeys = [&] {
        clipboard.copyFromOtherApplication(copied("hello"));
        workspace.frontmost->processID = 77;
    };
    EXPECT_EQ(failureOf(selectedHello()), Case::pasteboardLost);
    EXPECT_EQ(clipboard.snapshot(), userClipboard) << "the copy was the target's and nothing changed since";
}

TEST_F(SelectionCopierTest, ACopyOfTheTokenItselfIsLost)
{
    onCopyKeys = [&] { clipboard.copyFromOtherApplication(copied(*clipboard.text())); };
    EXPECT_EQ(failureOf(selectedHello()), Case::pasteboardLost);
    EXPECT_TRUE(clipboard.text()->starts_with("tessary-selection-"))
        << "not the target's copy, so it is not overwritten";
}

TEST_F(SelectionCopierTest, AFailedTokenWriteRestoresAtOnce)
{
    targetCopies(copied("hello"));
    clipboard.failNextWrites(1);
    EXPECT_EQ(copy(selectedHello()), std::nullopt);
    EXPECT_TRUE(copyKeys.empty());
    EXPECT_EQ(clipboard.snapshot(), userClipboard);
}

TEST_F(SelectionCopierTest, KeysThatCannotBePostedRestoreTheClipboard)
{
    targetCopies(copied("hello"));
    keyboard.setAvailable(false);
    EXPECT_EQ(copy(selectedHello()), std::nullopt);
    EXPECT_EQ(clipboard.snapshot(), userClipboard);
    EXPECT_EQ(log->count("copy shortcut not posted: Synthetic keyboard input is not available. (the fake is "
                         "switched off)"),
        1u)
        << ::testing::PrintToString(log->messages());
}

TEST_F(SelectionCopierTest, WaitsForAnotherCopyOrPasteToEnd)
{
    targetCopies(copied("hello"));
    paste.setCopyingSelection(true);
    auto task = start(selectedHello());
    advance(300ms);
    EXPECT_FALSE(task.isFinished());
    EXPECT_TRUE(copyKeys.empty());
    EXPECT_EQ(clipboard.snapshot(), userClipboard);

    paste.setCopyingSelection(false);
    advance(100ms);
    ASSERT_TRUE(task.isFinished());
    EXPECT_EQ(task.get(), "hello");
}

TEST_F(SelectionCopierTest, ACancelledWaitLeavesTheClipboardAlone)
{
    targetCopies(copied("hello"));
    paste.setCopyingSelection(true);
    auto task = start(selectedHello());
    advance(60ms);
    task.cancel();
    advance(60ms);
    ASSERT_TRUE(task.isFinished());
    EXPECT_THROW(task.get(), CancellationError);
    EXPECT_TRUE(copyKeys.empty());
    EXPECT_EQ(clipboard.snapshot(), userClipboard);
    EXPECT_TRUE(paste.isCopyingSelection()) << "the other copy still holds the clipboard";
    paste.setCopyingSelection(false);
}

TEST_F(SelectionCopierTest, ACancellationOnceTheTokenIsOutStillPutsTheUserClipboardBack)
{
    auto task = start(selectedHello());
    advance(50ms);
    ASSERT_FALSE(task.isFinished());
    task.cancel();
    advance(50ms);
    ASSERT_TRUE(task.isFinished());
    EXPECT_EQ(task.get(), std::nullopt);
    EXPECT_EQ(clipboard.snapshot(), userClipboard);
    EXPECT_FALSE(paste.isCopyingSelection());
}

// The pure rules on their own.
struct BelongsCase {
    const char* name;
    std::optional<std::string> copiedText;
    std::optional<std::string> expectedText;
    std::optional<std::string> sourceBundleID;
    std::string targetBundleID;
    bool targetUnchanged;
    bool expected;
};

class BelongsToTargetTest : public ::testing::TestWithParam<BelongsCase> { };

TEST_P(BelongsToTargetTest, AttributesTheCopy)
{
    const BelongsCase& c = GetParam();
    EXPECT_EQ(SelectionCopyAttribution::selectionCopyBelongsToTarget(
                  c.copiedText, c.expectedText, c.sourceBundleID, c.targetBundleID, c.targetUnchanged),
        c.expected);
}

INSTANTIATE_TEST_SUITE_P(Rules, BelongsToTargetTest,
    ::testing::Values(BelongsCase { "expectedText", "hi", "hi", std::nullopt, "app", true, true },
        BelongsCase { "targetChanged", "hi", "hi", std::nullopt, "app", false, false },
        BelongsCase { "nothingCopied", std::nullopt, "hi", "app", "app", true, false },
        BelongsCase { "blank", " \n", " \n", "app", "app", true, false },
        BelongsCase { "otherText", "hi", "ho", "app", "app", true, false },
        BelongsCase { "expectedFromAnotherSource", "hi", "hi", "other", "app", true, false },
        BelongsCase { "expectedWithEmptySource", "hi", "hi", "", "app", true, true },
        BelongsCase { "sourceIsTarget", "hi", std::nullopt, "app", "app", true, true },
        BelongsCase { "noSource", "hi", std::nullopt, std::nullopt, "app", true, false },
        BelongsCase { "emptySource", "hi", std::nullopt, "", "app", true, false },
        BelongsCase { "emptyTargetIdentifier", "hi", std::nullopt, "", "", true, false }),
    [](const auto& info) { return std::string(info.param.name); });

SelectionCopyCandidate chromiumCopy(std::int64_t changeCount, std::string text = "hi")
{
    return { changeCount, std::move(text), std::nullopt, "renderer-7", "https://example.org/" };
}

struct ConfirmationCase {
    const char* name;
    SelectionCopyCandidate second;
    bool targetUnchanged;
    ChromiumCopyConfirmation expected;
};

class ChromiumConfirmationTest : public ::testing::TestWithParam<ConfirmationCase> { };

TEST_P(ChromiumConfirmationTest, ComparesTheTwoCopies)
{
    EXPECT_EQ(SelectionCopyAttribution::chromiumCopyConfirmation(
                  chromiumCopy(5), GetParam().second, "app", GetParam().targetUnchanged),
        GetParam().expected);
}

SelectionCopyCandidate changed(
    SelectionCopyCandidate candidate, std::function<void(SelectionCopyCandidate&)> change)
{
    change(candidate);
    return candidate;
}

INSTANTIATE_TEST_SUITE_P(Copies, ChromiumConfirmationTest,
    ::testing::Values(ConfirmationCase { "same", chromiumCopy(6), true, ChromiumCopyConfirmation::confirmed },
        ConfirmationCase { "targetChanged", chromiumCopy(6), false, ChromiumCopyConfirmation::rejected },
        ConfirmationCase { "notYetCopied", chromiumCopy(5), true, ChromiumCopyConfirmation::pending },
        ConfirmationCase { "otherText", chromiumCopy(6, "ho"), true, ChromiumCopyConfirmation::rejected },
        ConfirmationCase { "otherRenderer",
            changed(chromiumCopy(6), [](auto& c) { c.chromiumRendererToken = "renderer-8"; }), true,
            ChromiumCopyConfirmation::rejected },
        ConfirmationCase { "otherPage",
            changed(chromiumCopy(6), [](auto& c) { c.chromiumSourceURL = "https://example.com/"; }), true,
            ChromiumCopyConfirmation::rejected },
        ConfirmationCase { "withoutMarks",
            changed(chromiumCopy(6), [](auto& c) { c.chromiumSourceURL.reset(); }), true,
            ChromiumCopyConfirmation::rejected },
        ConfirmationCase { "fromAnotherSource",
            changed(chromiumCopy(6), [](auto& c) { c.sourceBundleID = "other"; }), true,
            ChromiumCopyConfirmation::rejected },
        ConfirmationCase { "declaringTheTarget",
            changed(chromiumCopy(6), [](auto& c) { c.sourceBundleID = "app"; }), true,
            ChromiumCopyConfirmation::confirmed }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tessary
