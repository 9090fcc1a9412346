// Delivery on a private desktop into windows that show no accessible field (xterm; st, a second terminal
// without AT-SPI; a password prompt) and into a GTK text field, through the inserters, checks and
// snapshot the application builds: AT-SPI, the X11 workspace, the X clipboard and XTest. Each terminal runs
// a shell that reads its keyboard raw and writes exactly the bytes it received to a file.
#include "App/InsertMethod.h"
#include "Foundation/ManualClock.h"
#include "Foundation/Process.h"
#include "Insertion/AppContext.h"
#include "Insertion/ClipboardPasteInserter.h"
#include "Insertion/InsertionVerifier.h"
#include "Insertion/KeystrokeInserter.h"
#include "Insertion/ReadbackResult.h"
#include "Insertion/SyntheticPasteKeyPoster.h"
#include "Insertion/TargetSafety.h"
#include "Insertion/TextInsertionCoordinator.h"
#include "Insertion/TextInsertionError.h"
#include "Platform/Accessibility/AtspiAccessibilityClient.h"
#include "Platform/Clipboard/XInputClipboardKeyWatch.h"
#include "Platform/Clipboard/XcbClipboard.h"
#include "Platform/Input/XTestSyntheticKeyboard.h"
#include "Platform/Workspace/X11Workspace.h"
#include "support/AccessibilityTestDesktop.h"
#include "support/MainLoop.h"
#include "support/XclipOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using Case = TextInsertionError::Case;

// A terminal window whose shell writes the first `expectedBytes` bytes it reads, unchanged, to a file.
class TerminalWindow {
public:
    TerminalWindow(
        std::vector<std::string> launch, const std::filesystem::path& received, std::size_t expectedBytes)
        : received_(received)
    {
        std::filesystem::remove(received_);
        launch.push_back("sh");
        launch.push_back("-c");
        launch.push_back("stty raw -echo; head -c " + std::to_string(expectedBytes) + " > '"
            + received_.string() + ".part' && mv '" + received_.string() + ".part' '" + received_.string()
            + "'; sleep 60");
        process_ = std::make_unique<Process>(launch, Process::Options {});
    }

    std::int32_t pid() const { return process_->pid(); }

    // What the shell read, once it has read all it waits for.
    std::string received()
    {
        testing::pumpUntil([&] { return std::filesystem::exists(received_); }, 30s);
        std::ifstream file(received_, std::ios::binary);
        return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
    }

private:
    std::filesystem::path received_;
    std::unique_ptr<Process> process_;
};

class WindowTargetDesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        accessibility.requestTrust();
        clipboard = platform::XcbClipboard::open();
        keyWatch = platform::XInputClipboardKeyWatch::open();
        ASSERT_NE(clipboard, nullptr);
        ASSERT_NE(keyWatch, nullptr);
        paste = std::make_unique<ClipboardPasteInserter>(
            *clipboard, keyWatch.get(), pasteKeys, verifier, clock);
        paste->onDeliveryDoubted = [this](const std::string& text) { doubts.push_back(text); };
        coordinator = std::make_unique<TextInsertionCoordinator>(verifier, *paste, typing);
        userOwner = userCopies();
    }

    void TearDown() override
    {
        if (paste) {
            paste->finishActiveTransaction();
        }
        testing::drainMainLoop();
    }

    // The user's clipboard, held by a separate X client: text and binary data.
    std::unique_ptr<Process> userCopies()
    {
        const auto before = clipboard->changeCount();
        auto owner = std::make_unique<Process>(
            std::vector<std::string> { std::string(TESSARY_BINARY_DIR) + "/tests/tessary-clipboard-owner",
                "UTF8_STRING", desktop.file("text", userText), "application/x-tessary-test",
                desktop.file("binary", userBinary) },
            Process::Options {});
        testing::pumpUntil([&] { return clipboard->changeCount() > before; });
        return owner;
    }

    // The context captured once the window manager has put the process's window in front.
    AppContext contextOnceInFront(std::int32_t pid)
    {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < deadline) {
            AppContext context = AppContext::current(verifier);
            if (context.processID == pid) {
                return context;
            }
            std::this_thread::sleep_for(50ms);
        }
        throw std::runtime_error("the window of pid " + std::to_string(pid) + " never came to the front");
    }

    // A GTK entry dialog; its field has the keyboard focus once the dialog is shown.
    static std::unique_ptr<Process> gtkEntry(const std::string& title)
    {
        return std::make_unique<Process>(
            std::vector<std::string> { "zenity", "--entry", "--title", title, "--text", "Where?" },
            Process::Options {});
    }

    // Snapshots taken one after another, the main loop running in between, until one holds the field of
    // `pid`.
    AppContext contextWithFieldOf(std::int32_t pid)
    {
        AppContext context;
        testing::pumpUntil([&] {
            context = AppContext::current(verifier);
            return context.processID == pid && context.focusSnapshot;
        });
        return context;
    }

    // Delivers through the coordinator, advancing the clock while the inserter sleeps between chunks.
    std::optional<Case> deliver(const std::string& text, InsertMethod method, const AppContext& context)
    {
        auto task = spawn(mainExecutor(), [this, text, method, context]() -> Async<void> {
            co_await coordinator->insert(text, method, context);
        });
        testing::pumpUntil([&] {
            if (clock.sleeperCount() > 0 && !paste->hasActiveTransaction()) {
                clock.advance(10ms);
            }
            return task.isFinished();
        });
        try {
            task.get();
        } catch (const TextInsertionError& error) {
            return error.errorCase();
        }
        return std::nullopt;
    }

    // Lets the paste's observation settle and put the user's clipboard back.
    void settlePaste()
    {
        for (Clock::Duration elapsed {}; elapsed < 4s; elapsed += 5ms) {
            clock.advance(5ms);
            testing::drainMainLoop();
        }
        EXPECT_FALSE(paste->hasActiveTransaction());
    }

    void expectUserClipboard()
    {
        EXPECT_EQ(testing::readClipboardWithXclip("UTF8_STRING"), userText);
        EXPECT_EQ(testing::readClipboardWithXclip("application/x-tessary-test"), userBinary);
    }

    std::filesystem::path receivedFile(const std::string& name) const { return desktop.folder() / name; }

    const std::string userText = "the user's text";
    const std::string userBinary = std::string("\x89PNG\r\n\x1a\n\0\xff binary", 18);
    testing::TestDesktop& desktop = testing::AccessibilityTestDesktop::shared().desktop;
    platform::AtspiAccessibilityClient accessibility;
    platform::X11Workspace workspace;
    InsertionVerifier verifier { accessibility, workspace };
    ManualClock clock;
    platform::XTestSyntheticKeyboard keyboard;
    SyntheticPasteKeyPoster pasteKeys { keyboard };
    std::unique_ptr<platform::XcbClipboard> clipboard;
    std::unique_ptr<platform::XInputClipboardKeyWatch> keyWatch;
    std::unique_ptr<ClipboardPasteInserter> paste;
    KeystrokeInserter typing { keyboard, verifier, clock };
    std::unique_ptr<TextInsertionCoordinator> coordinator;
    std::unique_ptr<Process> userOwner;
    std::vector<std::string> doubts;
};

TEST_F(WindowTargetDesktopTest, XtermReceivesExactlyTheTextByEitherMethod)
{
    const std::string text = "git commit -m \"Fix the parser\" && echo done";
    for (const InsertMethod method : { InsertMethod::paste, InsertMethod::type }) {
        const char* name = method == InsertMethod::paste ? "xterm-paste" : "xterm-type";
        TerminalWindow xterm({ "xterm", "-e" }, receivedFile(name), text.size());
        const AppContext context = contextOnceInFront(xterm.pid());
        ASSERT_FALSE(context.focusSnapshot);
        ASSERT_TRUE(context.windowTarget);
        EXPECT_EQ(context.windowTarget->className, "XTerm");

        SCOPED_TRACE(name);
        EXPECT_EQ(deliver(text, method, context), std::nullopt);
        EXPECT_EQ(xterm.received(), text);
        EXPECT_FALSE(paste->hasActiveTransaction())
            << "xterm pastes only the primary selection: it is typed into";
        expectUserClipboard();
    }
}

TEST_F(WindowTargetDesktopTest, StPastesWithControlShiftVAndTheUserClipboardComesBackByteForByte)
{
    const std::string text = "ls -la ~/Documents/Entwürfe | grep \u00e9t\u00e9";
    TerminalWindow st({ "stterm", "-e" }, receivedFile("st-paste"), text.size());
    const AppContext context = contextOnceInFront(st.pid());
    ASSERT_TRUE(context.windowTarget);

    EXPECT_EQ(deliver(text, InsertMethod::paste, context), std::nullopt);
    EXPECT_EQ(st.received(), text);
    settlePaste();
    EXPECT_TRUE(doubts.empty());
    expectUserClipboard();
    const std::string targets = testing::readClipboardWithXclip("TARGETS");
    EXPECT_EQ(targets.find("app.tessary.paste-transaction"), std::string::npos) << targets;
}

TEST_F(WindowTargetDesktopTest, StIsTypedIntoWithoutTouchingTheClipboard)
{
    const std::string text = "make test && echo typed";
    TerminalWindow st({ "stterm", "-e" }, receivedFile("st-type"), text.size());
    const AppContext context = contextOnceInFront(st.pid());
    ASSERT_TRUE(context.windowTarget);

    EXPECT_EQ(deliver(text, InsertMethod::type, context), std::nullopt);
    EXPECT_EQ(st.received(), text);
    EXPECT_FALSE(paste->hasActiveTransaction());
    expectUserClipboard();
}

TEST_F(WindowTargetDesktopTest, APasswordPromptWindowReceivesNothing)
{
    // st named as a pinentry window; the one byte it waits for is typed by hand after the refusals.
    TerminalWindow prompt({ "stterm", "-c", "Pinentry", "-t", "Enter PIN", "-e" }, receivedFile("prompt"), 1);
    const AppContext context = contextOnceInFront(prompt.pid());
    ASSERT_TRUE(context.windowTarget);

    EXPECT_EQ(deliver("hunter2", InsertMethod::paste, context), Case::passwordPrompt);
    EXPECT_EQ(deliver("hunter2", InsertMethod::type, context), Case::passwordPrompt);
    const auto marker = Process::run({ "xdotool", "type", "x" });
    ASSERT_TRUE(marker.exit.succeeded()) << marker.errorOutput;
    EXPECT_EQ(prompt.received(), "x");
    expectUserClipboard();
}

TEST_F(WindowTargetDesktopTest, AGtkFieldIsPastedIntoAndReadBack)
{
    const std::string text = "Meet me at the station at six.";
    auto zenity = gtkEntry("Tessary GTK field");
    const AppContext context = contextWithFieldOf(zenity->pid());
    ASSERT_TRUE(context.focusSnapshot) << "the GTK entry shows its focus through AT-SPI";
    EXPECT_FALSE(context.windowTarget);

    EXPECT_EQ(deliver(text, InsertMethod::paste, context), std::nullopt);
    testing::pumpUntil([&] {
        return verifier.readBackDelivery(context.focusSnapshot, text, 0) == ReadbackResult::delivered;
    });
    settlePaste();
    EXPECT_TRUE(doubts.empty());
    expectUserClipboard();

    const auto confirm = Process::run({ "xdotool", "key", "Return" });
    ASSERT_TRUE(confirm.exit.succeeded()) << confirm.errorOutput;
    std::string printed;
    testing::pumpUntil([&] { return zenity->readOutput(printed, 5ms) == Process::IOResult::closed; });
    EXPECT_EQ(printed, text + "\n");
}

// A GTK application that has just started announces its objects and their states while the main loop
// runs and while snapshots walk the desktop; neither may stall. A stall would hang the whole case.
TEST_F(WindowTargetDesktopTest, SnapshotsGoOnWhileAGtkApplicationAnnouncesItself)
{
    // The snapshot of a first take has connected to the accessibility bus before the application starts.
    AppContext::current(verifier);
    auto zenity = gtkEntry("Tessary new GTK window");

    // Only the main loop runs until the window manager puts the new window in front...
    testing::pumpUntil([&] {
        const auto front = workspace.frontmostApplication();
        return front && front->processID == zenity->pid();
    });
    // ...then snapshots follow one another until one holds its field.
    const AppContext context = contextWithFieldOf(zenity->pid());
    ASSERT_TRUE(context.focusSnapshot);
    EXPECT_EQ(context.focusSnapshot->processID, zenity->pid());
    EXPECT_EQ(context.focusSnapshot->capturedSafety, TargetSafety::safe);
    EXPECT_FALSE(context.windowTarget);
}

} // namespace
} // namespace tessary
