// The paste transaction over the X clipboard of a private desktop: into a separate process that pastes
// with xclip, and into the accessibility test application with the shortcut posted through XTest and every
// check answered through AT-SPI.
#include "Foundation/ManualClock.h"
#include "Foundation/Process.h"
#include "Insertion/AppContext.h"
#include "Insertion/ClipboardPasteInserter.h"
#include "Insertion/FakePasteTarget.h"
#include "Insertion/InsertionVerifier.h"
#include "Insertion/SyntheticPasteKeyPoster.h"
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
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tessary {
namespace {

using namespace std::chrono_literals;

// A target application that pastes when it receives the shortcut: it waits for a line on its input, then
// becomes xclip (same process id) and reads the clipboard's text.
class PastingApplication {
public:
    PastingApplication()
        : process_({ "sh", "-c", "read line && exec xclip -o -selection clipboard -t UTF8_STRING" },
            { Process::Stream::pipe, Process::Stream::pipe, Process::Stream::null })
    {
    }

    std::int32_t pid() const { return process_.pid(); }

    void receivePasteShortcut()
    {
        std::size_t written = 0;
        process_.writeInput("v\n", written, 1s);
        process_.closeInput();
    }

    // What it pasted, once it has.
    std::string pasted()
    {
        std::string output;
        testing::pumpUntil([&] { return process_.readOutput(output, 5ms) == Process::IOResult::closed; });
        EXPECT_TRUE(process_.wait().succeeded());
        return output;
    }

private:
    Process process_;
};

// Stands in for the synthetic key events: runs what the test says the desktop does on the shortcut.
class ScriptedShortcut final : public PasteKeyPoster {
public:
    bool postPaste(bool) override
    {
        if (onPost) {
            onPost();
        }
        return true;
    }

    std::function<void()> onPost;
};

class ClipboardPasteInserterIntegrationTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        accessibility_.requestTrust();
        workspace_ = std::make_unique<platform::X11Workspace>();
        verifier_ = std::make_unique<InsertionVerifier>(accessibility_, *workspace_);
        clipboard_ = platform::XcbClipboard::open();
        keyWatch_ = platform::XInputClipboardKeyWatch::open();
        ASSERT_NE(clipboard_, nullptr);
        ASSERT_NE(keyWatch_, nullptr);
    }

    // The user's clipboard, set by a separate X client: text and binary data.
    std::unique_ptr<Process> userCopies()
    {
        const auto before = clipboard_->changeCount();
        auto owner = std::make_unique<Process>(
            std::vector<std::string> { std::string(TESSARY_BINARY_DIR) + "/tests/tessary-clipboard-owner",
                "UTF8_STRING", desktop_.file("text", userText), "application/x-tessary-test",
                desktop_.file("binary", userBinary) },
            Process::Options {});
        testing::pumpUntil([&] { return clipboard_->changeCount() > before; });
        return owner;
    }

    void pasteAndObserve(ClipboardPasteInserter& inserter, const std::shared_ptr<FakePasteTarget>& target)
    {
        auto paste = spawn(mainExecutor(),
            [&inserter, target]() -> Async<void> { co_await inserter.paste("hello", target, 0); });
        testing::pumpUntil([&] { return paste.isFinished(); });
        ASSERT_NO_THROW(paste.get());
    }

    // Lets the observation run on the manual clock while the X connections are served.
    void runObservation(ManualClock& clock, Clock::Duration duration)
    {
        for (Clock::Duration elapsed {}; elapsed < duration; elapsed += 5ms) {
            clock.advance(5ms);
            testing::drainMainLoop();
        }
    }

    // Empties the line edit, focuses it and captures once AT-SPI shows the focus in the empty field (the
    // editor, the other field of the same role, is not empty).
    AppContext captureEmptyLineEdit()
    {
        app_.run("text editor not the line edit");
        app_.run("text lineEdit ");
        app_.run("focus lineEdit");
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            AppContext context = AppContext::current(*verifier_);
            const auto& snapshot = context.focusSnapshot;
            if (context.processID == app_.pid() && snapshot && snapshot->value == "") {
                return context;
            }
            std::this_thread::sleep_for(50ms);
        }
        throw std::runtime_error("no context with the focus on the line edit");
    }

    const std::string userText = "the user's text";
    const std::string userBinary = std::string("\x89PNG\r\n\x1a\n\0\xff binary", 18);
    testing::TestDesktop& desktop_ = testing::AccessibilityTestDesktop::shared().desktop;
    testing::AccessibilityTestApp& app_ = testing::AccessibilityTestDesktop::shared().app;
    platform::AtspiAccessibilityClient accessibility_;
    std::unique_ptr<platform::X11Workspace> workspace_;
    std::unique_ptr<InsertionVerifier> verifier_;
    std::unique_ptr<platform::XcbClipboard> clipboard_;
    std::unique_ptr<platform::XInputClipboardKeyWatch> keyWatch_;
};

TEST_F(ClipboardPasteInserterIntegrationTests, TheTargetPastesOurTextAndTheUserClipboardComesBackByteForByte)
{
    auto owner = userCopies();
    ManualClock clock;
    PastingApplication application;
    ScriptedShortcut keys;
    std::string managerSaw;
    keys.onPost = [&] { managerSaw = testing::readClipboardWithXclip("UTF8_STRING"); };
    ClipboardPasteInserter inserter(*clipboard_, keyWatch_.get(), keys, *verifier_, clock);
    std::vector<std::string> doubts;
    inserter.onDeliveryDoubted = [&](const std::string& text) { doubts.push_back(text); };
    auto target = std::make_shared<FakePasteTarget>();
    target->pid = application.pid();

    pasteAndObserve(inserter, target);
    EXPECT_EQ(managerSaw, "hello");
    runObservation(clock, 400ms);
    EXPECT_TRUE(inserter.hasActiveTransaction()) << "the clipboard manager's read does not settle the paste";
    application.receivePasteShortcut();
    EXPECT_EQ(application.pasted(), "hello");
    runObservation(clock, 4s);

    EXPECT_FALSE(inserter.hasActiveTransaction());
    EXPECT_TRUE(doubts.empty());
    EXPECT_EQ(testing::readClipboardWithXclip("UTF8_STRING"), userText);
    EXPECT_EQ(testing::readClipboardWithXclip("application/x-tessary-test"), userBinary);
    const std::string targets = testing::readClipboardWithXclip("TARGETS");
    EXPECT_EQ(targets.find("app.tessary.paste-transaction"), std::string::npos) << targets;
}

TEST_F(ClipboardPasteInserterIntegrationTests, ATargetThatNeverPastesIsDoubtedAndTheClipboardRestored)
{
    auto owner = userCopies();
    ManualClock clock;
    ScriptedShortcut keys;
    ClipboardPasteInserter inserter(*clipboard_, keyWatch_.get(), keys, *verifier_, clock);
    std::vector<std::string> doubts;
    inserter.onDeliveryDoubted = [&](const std::string& text) { doubts.push_back(text); };
    auto target = std::make_shared<FakePasteTarget>();
    target->readback = ReadbackResult::unchanged;

    pasteAndObserve(inserter, target);
    EXPECT_EQ(testing::readClipboardWithXclip("UTF8_STRING"), "hello")
        << "what another process sees meanwhile";
    runObservation(clock, 4s);

    EXPECT_EQ(doubts, std::vector<std::string> { "hello" });
    EXPECT_EQ(testing::readClipboardWithXclip("UTF8_STRING"), userText);
    EXPECT_EQ(testing::readClipboardWithXclip("application/x-tessary-test"), userBinary);
}

TEST_F(ClipboardPasteInserterIntegrationTests, PastesIntoTheTestApplicationAndPutsTheUserClipboardBack)
{
    auto owner = userCopies();
    const AppContext context = captureEmptyLineEdit();
    ManualClock clock;
    platform::XTestSyntheticKeyboard keyboard;
    SyntheticPasteKeyPoster keys(keyboard);
    ClipboardPasteInserter inserter(*clipboard_, keyWatch_.get(), keys, *verifier_, clock);
    std::vector<std::string> doubts;
    inserter.onDeliveryDoubted = [&](const std::string& text) { doubts.push_back(text); };

    auto paste = spawn(mainExecutor(),
        [&inserter, context]() -> Async<void> { co_await inserter.insert("hello", context, 0); });
    testing::pumpUntil([&] { return paste.isFinished(); });
    ASSERT_NO_THROW(paste.get());
    EXPECT_TRUE(testing::pumpUntil([&] { return app_.valueOf("lineEdit") == "hello"; }));
    EXPECT_TRUE(inserter.hasActiveTransaction()) << "the observation settles, not the target's read";
    runObservation(clock, 4s);

    EXPECT_FALSE(inserter.hasActiveTransaction());
    EXPECT_TRUE(doubts.empty());
    EXPECT_EQ(app_.valueOf("lineEdit"), "hello");
    EXPECT_EQ(verifier_->readBackDelivery(context.focusSnapshot, "hello", 0), ReadbackResult::delivered);
    EXPECT_EQ(testing::readClipboardWithXclip("UTF8_STRING"), userText);
    EXPECT_EQ(testing::readClipboardWithXclip("application/x-tessary-test"), userBinary);
}

} // namespace
} // namespace tessary
