#include "Foundation/ManualClock.h"
#include "Foundation/Process.h"
#include "Insertion/AppContext.h"
#include "Insertion/ClipboardPasteInserter.h"
#include "Insertion/InsertionVerifier.h"
#include "Insertion/PasteKeyPoster.h"
#include "Insertion/SelectionCopier.h"
#include "Platform/Accessibility/AtspiAccessibilityClient.h"
#include "Platform/Clipboard/XcbClipboard.h"
#include "Platform/Input/XTestSyntheticKeyboard.h"
#include "Platform/Workspace/X11Workspace.h"
#include "support/AccessibilityTestDesktop.h"
#include "support/MainLoop.h"
#include "support/XclipOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tessary {
namespace {

using namespace std::chrono_literals;

class NoPasteKeys final : public PasteKeyPoster {
public:
    bool postPaste(bool) override { return false; }
};

// A selection copy from the test application in front of a private desktop, through AT-SPI, XTest and
// the X11 clipboard, on a manual clock; the user's clipboard is owned by a separate X client.
class SelectionCopierIntegrationTest : public ::testing::Test {
protected:
    SelectionCopierIntegrationTest()
    {
        workspace = std::make_unique<platform::X11Workspace>();
        verifier = std::make_unique<InsertionVerifier>(accessibility, *workspace);
        clipboard = platform::XcbClipboard::open();
        keyboard = std::make_unique<platform::XTestSyntheticKeyboard>();
        if (clipboard) {
            paste
                = std::make_unique<ClipboardPasteInserter>(*clipboard, nullptr, pasteKeys, *verifier, clock);
            copier = std::make_unique<SelectionCopier>(*clipboard, *paste, *keyboard, *verifier, clock);
        }
    }

    void SetUp() override
    {
        ASSERT_NE(clipboard, nullptr);
        ASSERT_TRUE(keyboard->isAvailable());
    }

    // Puts `text` into the widget, selects `length` units from `start` and captures the context once the
    // widget has the focus.
    AppContext selectIn(const std::string& widget, const std::string& text, int start, int length)
    {
        app->run("text " + widget + " " + text);
        app->run("select " + widget + " " + std::to_string(start) + " " + std::to_string(length));
        app->run("focus " + widget);
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            AppContext context = AppContext::current(*verifier);
            if (context.processID == app->pid() && context.focusSnapshot
                && context.focusSnapshot->selectedRangeLength == length
                && context.focusSnapshot->value == text) {
                return context;
            }
            std::this_thread::sleep_for(50ms);
        }
        throw std::runtime_error("no context with the selection in " + widget);
    }

    // The user's clipboard, set by a separate X client: text and binary data.
    std::unique_ptr<Process> userCopies()
    {
        const auto before = clipboard->changeCount();
        auto owner = std::make_unique<Process>(
            std::vector<std::string> { std::string(TESSARY_BINARY_DIR) + "/tests/tessary-clipboard-owner",
                "UTF8_STRING", file("text", userText), "application/x-tessary-test",
                file("binary", userBinary) },
            Process::Options {});
        testing::pumpUntil([&] { return clipboard->changeCount() > before; });
        return owner;
    }

    // Starts the copy and runs it until it sleeps in its first wait, with the token on the clipboard.
    Task<std::optional<std::string>> startCopy(const AppContext& context)
    {
        auto task = spawn(mainExecutor(), [this, context]() -> Async<std::optional<std::string>> {
            co_return co_await copier->copySelectedText(context);
        });
        testing::pumpUntil([&] { return clock.sleeperCount() == 1 || task.isFinished(); });
        return task;
    }

    // One wait of the copy: the target gets a moment of real time, then the manual clock moves on.
    void oneWait()
    {
        const auto slice = std::chrono::steady_clock::now() + 20ms;
        while (std::chrono::steady_clock::now() < slice) {
            testing::drainMainLoop();
        }
        clock.advance(SelectionCopier::copyWaitStep);
        testing::drainMainLoop();
    }

    void expectUserClipboardBack()
    {
        EXPECT_EQ(testing::readClipboardWithXclip("UTF8_STRING"), userText);
        EXPECT_EQ(testing::readClipboardWithXclip("application/x-tessary-test"), userBinary);
        const std::string targets = testing::readClipboardWithXclip("TARGETS");
        EXPECT_EQ(targets.find("app.tessary.paste-transaction"), std::string::npos) << targets;
    }

    std::string file(const std::string& name, const std::string& content)
    {
        const auto path = testing::AccessibilityTestDesktop::shared().desktop.folder() / name;
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

    const std::string userText = "the user's text";
    const std::string userBinary = std::string("\x89PNG\r\n\x1a\n\0\xff binary", 18);
    testing::AccessibilityTestApp* app = &testing::AccessibilityTestDesktop::shared().app;
    platform::AtspiAccessibilityClient accessibility;
    std::unique_ptr<platform::X11Workspace> workspace;
    std::unique_ptr<InsertionVerifier> verifier;
    std::unique_ptr<platform::XcbClipboard> clipboard;
    std::unique_ptr<platform::XTestSyntheticKeyboard> keyboard;
    ManualClock clock;
    NoPasteKeys pasteKeys;
    std::unique_ptr<ClipboardPasteInserter> paste;
    std::unique_ptr<SelectionCopier> copier;
};

TEST_F(SelectionCopierIntegrationTest, CopiesTheEditorsSelectionAndLeavesTheUserClipboardAsItWas)
{
    AppContext context = selectIn("editor", "The quick brown fox", 10, 5);
    auto owner = userCopies();
    auto copy = startCopy(context);
    ASSERT_FALSE(copy.isFinished());
    // The editor answers Ctrl+C in its own time, maybe before the copier's first wait began: the wait ends
    // once the editor's copy has replaced the token.
    testing::pumpUntil([&] { return clipboard->text() == std::optional<std::string>("brown"); });
    clock.advance(SelectionCopier::copyWaitStep);
    testing::pumpUntil([&] { return copy.isFinished(); });

    EXPECT_EQ(copy.get(), "brown");
    expectUserClipboardBack();
}

TEST_F(SelectionCopierIntegrationTest, AnEditorThatIgnoresControlCGetsTheUserClipboardBackAfterTheWait)
{
    AppContext context = selectIn("copyRefusingEditor", "keep this", 0, 4);
    auto owner = userCopies();
    auto copy = startCopy(context);
    for (int wait = 1; wait < SelectionCopier::copyWaitLimit; ++wait) {
        oneWait();
    }
    EXPECT_FALSE(copy.isFinished());
    EXPECT_TRUE(clipboard->text().value_or("").starts_with("tessary-selection-"))
        << "the token is still there";

    oneWait();
    ASSERT_TRUE(copy.isFinished());
    EXPECT_EQ(copy.get(), std::nullopt);
    expectUserClipboardBack();
}

} // namespace
} // namespace tessary
