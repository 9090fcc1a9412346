// The paste transaction under a headless sway: the compositor's clipboard through data-control, the paste
// chord through its virtual keyboard, into the accessibility test application as a native Wayland client.
#include "Foundation/ManualClock.h"
#include "Foundation/Process.h"
#include "Insertion/ClipboardPasteInserter.h"
#include "Insertion/FakePasteTarget.h"
#include "Insertion/InsertionVerifier.h"
#include "Insertion/ReadbackResult.h"
#include "Insertion/SyntheticPasteKeyPoster.h"
#include "Platform/Accessibility/FakeAccessibilityClient.h"
#include "Platform/Clipboard/WaylandClipboard.h"
#include "Platform/Input/SyntheticKeySession.h"
#include "Platform/Input/WaylandVirtualKeyboard.h"
#include "Platform/Workspace/FakeWorkspace.h"
#include "support/AccessibilityTestApp.h"
#include "support/MainLoop.h"
#include "support/TestWaylandSession.h"
#include "support/WlPasteOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace tessary {
namespace {

using namespace std::chrono_literals;

// A headless sway with the accessibility test application focused in its line edit, the user's binary image
// on the clipboard, and the paste inserter on a manual clock.
class WaylandClipboardPasteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testing::TestWaylandSession::available()) {
            GTEST_SKIP() << testing::TestWaylandSession::unavailableMessage;
        }
        session = std::make_unique<testing::TestWaylandSession>();
        keyboard = platform::WaylandVirtualKeyboard::open();
        ASSERT_NE(keyboard, nullptr);
        // A headless seat has no keyboard: this one stands for the user's, so the application has one from
        // its start, as on a desktop.
        standing = keyboard->openSession();
        app = std::make_unique<testing::AccessibilityTestApp>(session->environment(), "wayland");
        clipboard = platform::WaylandClipboard::open();
        ASSERT_NE(clipboard, nullptr);

        userCopy = std::make_unique<Process>(
            std::vector<std::string> { "wl-copy", "--foreground", "--type", "image/png" },
            Process::Options { Process::Stream::pipe, Process::Stream::null });
        std::size_t written = 0;
        userCopy->writeInput(userBinary, written, 5s);
        userCopy->closeInput();
        ASSERT_TRUE(testing::pumpUntil([&] { return clipboard->data("image/png") == userBinary; }));

        app->run("focus lineEdit");
        ASSERT_TRUE(testing::pumpUntil([&] { return app->ask("active lineEdit") == "active yes"; }));

        keys = std::make_unique<SyntheticPasteKeyPoster>(*keyboard);
        inserter = std::make_unique<ClipboardPasteInserter>(*clipboard, nullptr, *keys, verifier, clock);
        inserter->onDeliveryDoubted = [&](const std::string& text) { doubts.push_back(text); };
        target->pid = app->pid();
    }

    void TearDown() override
    {
        inserter.reset();
        testing::drainMainLoop();
    }

    // Pastes "hello" into the line edit; returns once the shortcut is posted.
    void paste()
    {
        auto task = spawn(
            mainExecutor(), [this]() -> Async<void> { co_await inserter->paste("hello", target, 0); });
        ASSERT_TRUE(testing::pumpUntil([&] { return task.isFinished(); }));
        ASSERT_NO_THROW(task.get());
    }

    void advance(Clock::Duration total)
    {
        for (Clock::Duration elapsed {}; elapsed < total; elapsed += 5ms) {
            clock.advance(5ms);
            testing::drainMainLoop();
        }
    }

    void expectTheUserClipboardBack()
    {
        EXPECT_FALSE(inserter->hasActiveTransaction());
        EXPECT_EQ(testing::runWlPaste({ "--type", "image/png" }), userBinary);
        EXPECT_EQ(testing::runWlPaste({ "--list-types" }), "image/png\n") << "our marker types are gone";
    }

    const std::string userBinary = std::string("\x89PNG\r\n\x1a\n\0\xff binary", 18);
    std::unique_ptr<testing::TestWaylandSession> session;
    std::unique_ptr<platform::WaylandVirtualKeyboard> keyboard;
    std::unique_ptr<platform::SyntheticKeySession> standing;
    std::unique_ptr<testing::AccessibilityTestApp> app;
    std::unique_ptr<platform::WaylandClipboard> clipboard;
    std::unique_ptr<Process> userCopy;
    ManualClock clock;
    platform::FakeAccessibilityClient accessibility;
    platform::FakeWorkspace workspace;
    InsertionVerifier verifier { accessibility, workspace };
    std::unique_ptr<SyntheticPasteKeyPoster> keys;
    std::unique_ptr<ClipboardPasteInserter> inserter;
    std::shared_ptr<FakePasteTarget> target = std::make_shared<FakePasteTarget>();
    std::vector<std::string> doubts;
};

TEST_F(WaylandClipboardPasteTest, TheFieldGetsOurTextAndTheUserClipboardComesBackByteForByte)
{
    paste();
    EXPECT_TRUE(testing::pumpUntil([&] { return app->valueOf("lineEdit") == "hello"; }));
    advance(5s);
    EXPECT_TRUE(doubts.empty());
    expectTheUserClipboardBack();
}

// The compositor names no reader, but its request for our text times the watch: a target that reads only
// long after the shortcut still finds our text, and the user's clipboard comes back after it read.
TEST_F(WaylandClipboardPasteTest, ATargetThatPastesLateStillGetsOurText)
{
    target->readback = ReadbackResult::inconclusive;
    app->run("pastedelay lineEdit 1500");
    paste();
    advance(1s);
    EXPECT_TRUE(inserter->hasActiveTransaction()) << "the clipboard is still ours while nothing read it";

    EXPECT_TRUE(testing::pumpUntil([&] { return app->valueOf("lineEdit") == "hello"; }))
        << "the field reads " << app->valueOf("lineEdit");
    advance(5s);
    EXPECT_TRUE(doubts.empty()) << "the target's read was seen";
    expectTheUserClipboardBack();
}

} // namespace
} // namespace tessary
