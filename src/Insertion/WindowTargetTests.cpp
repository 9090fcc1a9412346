// Delivery into a window whose application shows accessibility no focused object: the window is captured
// instead of a field, pasted into with the chord its class needs or typed into, checked by window and never
// read back. The fake desktop's window answers the paste by reading the fake clipboard.
#include "Foundation/ManualClock.h"
#include "Insertion/AppContext.h"
#include "Insertion/ClipboardPasteInserter.h"
#include "Insertion/InsertionTestDesktop.h"
#include "Insertion/KeystrokeInserter.h"
#include "Insertion/TextInsertionError.h"
#include "Insertion/UserClipboardFixture.h"
#include "Platform/Clipboard/FakeClipboard.h"
#include "Platform/Clipboard/FakeClipboardKeyWatch.h"
#include "Platform/Input/FakeSyntheticKeyboard.h"
#include "support/MainLoop.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using Case = TextInsertionError::Case;
using platform::AccessibilityError;
using platform::FakeSyntheticKeyboard;
using testing::Node;
using testing::userClipboard;
namespace roles = platform::accessibility_roles;

constexpr std::uint32_t terminalWindow = 0x2a00007;

// A terminal without accessibility: on the paste shortcut it reads the clipboard as its own process.
class TerminalWindow final : public PasteKeyPoster {
public:
    TerminalWindow(platform::FakeClipboard& clipboard, std::int32_t pid)
        : clipboard_(clipboard)
        , pid_(pid)
    {
    }

    bool postPaste(bool terminal) override
    {
        shortcuts.push_back(terminal);
        if (readsClipboard) {
            screen += clipboard_.requestText({ 9, pid_ }).value_or("");
        }
        return true;
    }

    bool readsClipboard = true;
    std::string screen;
    // Whether each shortcut was Control-Shift-V.
    std::vector<bool> shortcuts;

private:
    platform::FakeClipboard& clipboard_;
    std::int32_t pid_;
};

class WindowTargetTest : public testing::InsertionTestDesktop {
public:
    using InsertionTestDesktop::accessibility;
    using InsertionTestDesktop::addFocusedField;
    using InsertionTestDesktop::pid;
    using InsertionTestDesktop::window;
    using InsertionTestDesktop::workspace;

    WindowTargetTest()
    {
        showWindow("st", "St", "~/src");
        clipboard.copyFromOtherApplication(userClipboard);
        paste.onDeliveryDoubted = [this](const std::string& text) { doubts.push_back(text); };
        keyboard.onEvent([this](const FakeSyntheticKeyboard::Event& event) {
            terminal.screen += event.text;
            if (afterFirstChunk && terminal.screen == event.text) {
                afterFirstChunk();
            }
        });
    }

    ~WindowTargetTest() override
    {
        paste.finishActiveTransaction();
        testing::drainMainLoop();
    }

    void showWindow(const std::string& instance, const std::string& windowClass, const std::string& title,
        std::uint32_t windowID = terminalWindow)
    {
        workspace.frontmost = platform::RunningApplication { .processID = pid,
            .applicationID = windowClass,
            .name = windowClass,
            .windowTitle = title,
            .windowID = windowID,
            .windowInstance = instance,
            .windowClass = windowClass };
    }

    // Runs a delivery on the main thread, advancing the clock whenever it sleeps.
    std::optional<Case> run(const std::function<Async<void>()>& delivery)
    {
        auto task = spawn(mainExecutor(), delivery());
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

    std::optional<Case> pasted(const std::string& text, const AppContext& context)
    {
        return run([this, text, context] { return paste.insert(text, context, 0); });
    }

    std::optional<Case> typed(const std::string& text, const AppContext& context)
    {
        return run([this, text, context] { return typing.insert(text, context, 0); });
    }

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
    TerminalWindow terminal { clipboard, pid };
    ClipboardPasteInserter paste { clipboard, &keyWatch, terminal, verifier, clock };
    FakeSyntheticKeyboard keyboard;
    KeystrokeInserter typing { keyboard, verifier, clock };
    std::vector<std::string> doubts;
    std::function<void()> afterFirstChunk;
};

TEST_F(WindowTargetTest, CapturesTheActiveWindowWhenTheApplicationShowsNoFocusedObject)
{
    const AppContext context = AppContext::current(verifier);
    EXPECT_FALSE(context.focusSnapshot);
    ASSERT_TRUE(context.windowTarget);
    EXPECT_EQ(*context.windowTarget,
        (WindowTarget { .windowID = terminalWindow,
            .processID = pid,
            .instanceName = "st",
            .className = "St",
            .title = "~/src" }));

    workspace.frontmost->processID = pid + 1;
    EXPECT_TRUE(AppContext::current(verifier).windowTarget) << "a process without an accessible application";
}

// A desktop on which no window target may be captured.
struct NoWindowSituation {
    const char* name;
    std::function<void(WindowTargetTest&)> arrange;
};

class NoWindowTest : public WindowTargetTest, public ::testing::WithParamInterface<NoWindowSituation> { };

TEST_P(NoWindowTest, CapturesNoWindowWhereAFieldOrAnAnswerIsMissing)
{
    GetParam().arrange(*this);
    EXPECT_FALSE(AppContext::current(verifier).windowTarget);
}

INSTANTIATE_TEST_SUITE_P(Situations, NoWindowTest,
    ::testing::Values(NoWindowSituation { "aFocusedField",
                          [](WindowTargetTest& test) {
                              test.addFocusedField(testing::textField("", { 0, 0 }));
                          } },
        NoWindowSituation { "aFocusedButton",
            [](WindowTargetTest& test) {
                Node button;
                button.role = "push button";
                test.addFocusedField(std::move(button));
            } },
        NoWindowSituation { "aBusyApplication",
            [](WindowTargetTest& test) {
                test.accessibility.application(WindowTargetTest::pid).focusedElementError
                    = AccessibilityError::cannotComplete;
            } },
        NoWindowSituation {
            "noWindowID", [](WindowTargetTest& test) { test.workspace.frontmost->windowID.reset(); } }),
    [](const auto& info) { return std::string(info.param.name); });

// A window class and whether it pastes with Control-Shift-V.
struct ShownWindow {
    const char* instance;
    const char* windowClass;
    bool controlShift;
};

class PasteChordTest : public WindowTargetTest, public ::testing::WithParamInterface<ShownWindow> { };

TEST_P(PasteChordTest, PastesWithTheChordTheWindowClassNeedsAndPutsTheClipboardBack)
{
    showWindow(GetParam().instance, GetParam().windowClass, "untitled");
    EXPECT_EQ(pasted("ls -la", AppContext::current(verifier)), std::nullopt);
    runObservationsOut();
    EXPECT_EQ(terminal.screen, "ls -la");
    EXPECT_THAT(terminal.shortcuts, ::testing::ElementsAre(GetParam().controlShift));
    EXPECT_THAT(doubts, ::testing::IsEmpty());
    EXPECT_EQ(clipboard.snapshot(), userClipboard);
    EXPECT_TRUE(log->contains("paste delivered, unverified"));
}

INSTANTIATE_TEST_SUITE_P(Classes, PasteChordTest,
    ::testing::Values(ShownWindow { "st", "St", true }, ShownWindow { "kitty", "kitty", true },
        ShownWindow { "gimp", "Gimp", false }),
    [](const auto& info) { return std::string(info.param.windowClass); });

TEST_F(WindowTargetTest, AWindowThatNeverReadsTheClipboardIsDoubted)
{
    terminal.readsClipboard = false;
    EXPECT_EQ(pasted("ls -la", AppContext::current(verifier)), std::nullopt);
    runObservationsOut();
    EXPECT_THAT(doubts, ::testing::ElementsAre("ls -la"));
    EXPECT_EQ(clipboard.snapshot(), userClipboard);
}

TEST_F(WindowTargetTest, TypesIntoTheWindowAndReportsTheReadBackUnavailable)
{
    EXPECT_EQ(typed("echo ünïcode", AppContext::current(verifier)), std::nullopt);
    EXPECT_EQ(terminal.screen, "echo ünïcode");
    EXPECT_TRUE(log->contains("keystroke insertion delivered, unverified"));
    EXPECT_EQ(clipboard.snapshot(), userClipboard) << "typing never touches the clipboard";
}

TEST_F(WindowTargetTest, TypingStopsWhenAnotherWindowBecomesActive)
{
    const AppContext context = AppContext::current(verifier);
    afterFirstChunk = [this] { showWindow("st", "St", "~/src", terminalWindow + 1); };
    EXPECT_EQ(typed(std::string(60, 'a'), context), Case::targetUnavailable);
    EXPECT_EQ(terminal.screen, std::string(KeystrokeInserter::chunkSize, 'a'));
}

// A change to the desktop after the window was captured, and what each inserter refuses with.
struct WindowRefusal {
    const char* name;
    std::function<void(WindowTargetTest&)> change;
    Case expected;
};

class WindowRefusalTest : public WindowTargetTest, public ::testing::WithParamInterface<WindowRefusal> { };

TEST_P(WindowRefusalTest, NeitherInserterDeliversAnything)
{
    const AppContext context = AppContext::current(verifier);
    ASSERT_TRUE(context.windowTarget);
    GetParam().change(*this);
    EXPECT_EQ(pasted("hunter2", context), GetParam().expected);
    EXPECT_EQ(typed("hunter2", context), GetParam().expected);
    EXPECT_EQ(clipboard.writeCount(), 0);
    EXPECT_TRUE(terminal.shortcuts.empty());
    EXPECT_EQ(terminal.screen, "");
}

INSTANTIATE_TEST_SUITE_P(Changes, WindowRefusalTest,
    ::testing::Values(
        WindowRefusal { "aPasswordPromptTitle",
            [](WindowTargetTest& test) { test.showWindow("st", "St", "Enter passphrase for key"); },
            Case::passwordPrompt },
        WindowRefusal { "anotherWindowOfTheSameApplication",
            [](WindowTargetTest& test) { test.showWindow("st", "St", "~/src", terminalWindow + 1); },
            Case::noFocus },
        WindowRefusal { "anotherApplicationInFront",
            [](WindowTargetTest& test) {
                test.workspace.frontmost = platform::RunningApplication { .processID = 77 };
            },
            Case::targetUnavailable },
        WindowRefusal { "aPasswordFieldFocusedInTheWindow",
            [](WindowTargetTest& test) {
                Node password;
                password.role = std::string(roles::passwordText);
                test.addFocusedField(std::move(password));
            },
            Case::sensitiveField }),
    [](const auto& info) { return std::string(info.param.name); });

// A password prompt's window as captured.
struct PromptWindow {
    const char* name;
    const char* instance;
    const char* windowClass;
    const char* title;
};

class PasswordPromptTest : public WindowTargetTest, public ::testing::WithParamInterface<PromptWindow> { };

TEST_P(PasswordPromptTest, APasswordPromptWindowReceivesNothing)
{
    showWindow(GetParam().instance, GetParam().windowClass, GetParam().title);
    const AppContext context = AppContext::current(verifier);
    ASSERT_TRUE(context.windowTarget);
    EXPECT_EQ(pasted("hunter2", context), Case::passwordPrompt);
    EXPECT_EQ(typed("hunter2", context), Case::passwordPrompt);
    EXPECT_EQ(clipboard.writeCount(), 0);
    EXPECT_EQ(terminal.screen, "");
}

INSTANTIATE_TEST_SUITE_P(Prompts, PasswordPromptTest,
    ::testing::Values(PromptWindow { "pinentry", "pinentry-gtk-2", "Pinentry-gtk-2", "" },
        PromptWindow { "sshAskpass", "ssh-askpass", "Ssh-askpass", "OpenSSH" },
        PromptWindow {
            "polkitAgent", "polkit-gnome-authentication-agent-1", "Polkit-gnome-authentication-agent-1", "" },
        PromptWindow { "passwordTitle", "xterm", "XTerm", "Password:" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTargetTest, AnExactSelectionCannotBeHeldByAWindow)
{
    AppContext context = AppContext::current(verifier);
    context.requiresExactSelection = true;
    EXPECT_EQ(pasted("better words", context), Case::targetUnavailable);
    EXPECT_EQ(clipboard.writeCount(), 0);
}

} // namespace
} // namespace tessary
