// The paste transaction under a headless sway: the compositor's clipboard through data-control, the paste
// chord through its virtual keyboard, into the accessibility test application as a native Wayland client.
#include "Foundation/ManualClock.h"
#include "Foundation/Process.h"
#include "Insertion/ClipboardPasteInserter.h"
#include "Insertion/FakePasteTarget.h"
#include "Insertion/InsertionVerifier.h"
#include "Insertion/SyntheticPasteKeyPoster.h"
#include "Platform/Accessibility/FakeAccessibilityClient.h"
#include "Platform/Clipboard/WaylandClipboard.h"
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

TEST(WaylandClipboardPasteTest, TheFieldGetsOurTextAndTheUserClipboardComesBackByteForByte)
{
    if (!testing::TestWaylandSession::available()) {
        GTEST_SKIP() << testing::TestWaylandSession::unavailableMessage;
    }
    testing::TestWaylandSession session;
    auto keyboard = platform::WaylandVirtualKeyboard::open();
    ASSERT_NE(keyboard, nullptr);
    // A headless seat has no keyboard: this one stands for the user's, so the application has one from its
    // start, as on a desktop.
    auto standing = keyboard->openSession();
    testing::AccessibilityTestApp app(session.environment(), "wayland");
    auto clipboard = platform::WaylandClipboard::open();
    ASSERT_NE(clipboard, nullptr);

    const std::string userBinary = std::string("\x89PNG\r\n\x1a\n\0\xff binary", 18);
    Process userCopy({ "wl-copy", "--foreground", "--type", "image/png" },
        Process::Options { Process::Stream::pipe, Process::Stream::null });
    std::size_t written = 0;
    userCopy.writeInput(userBinary, written, 5s);
    userCopy.closeInput();
    ASSERT_TRUE(testing::pumpUntil([&] { return clipboard->data("image/png") == userBinary; }));

    app.run("focus lineEdit");
    ASSERT_TRUE(testing::pumpUntil([&] { return app.ask("active lineEdit") == "active yes"; }));

    ManualClock clock;
    platform::FakeAccessibilityClient accessibility;
    platform::FakeWorkspace workspace;
    InsertionVerifier verifier(accessibility, workspace);
    SyntheticPasteKeyPoster keys(*keyboard);
    ClipboardPasteInserter inserter(*clipboard, nullptr, keys, verifier, clock);
    std::vector<std::string> doubts;
    inserter.onDeliveryDoubted = [&](const std::string& text) { doubts.push_back(text); };
    auto target = std::make_shared<FakePasteTarget>();
    target->pid = app.pid();

    auto paste = spawn(mainExecutor(),
        [&inserter, target]() -> Async<void> { co_await inserter.paste("hello", target, 0); });
    ASSERT_TRUE(testing::pumpUntil([&] { return paste.isFinished(); }));
    ASSERT_NO_THROW(paste.get());
    EXPECT_TRUE(testing::pumpUntil([&] { return app.valueOf("lineEdit") == "hello"; }));
    for (Clock::Duration elapsed {}; elapsed < 5s; elapsed += 5ms) {
        clock.advance(5ms);
        testing::drainMainLoop();
    }

    EXPECT_FALSE(inserter.hasActiveTransaction());
    EXPECT_TRUE(doubts.empty());
    EXPECT_EQ(testing::runWlPaste({ "--type", "image/png" }), userBinary);
    EXPECT_EQ(testing::runWlPaste({ "--list-types" }), "image/png\n") << "our marker types are gone";
}

} // namespace
} // namespace tessary
