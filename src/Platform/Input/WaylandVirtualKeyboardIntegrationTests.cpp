// Synthetic keys through the virtual keyboard of a headless sway, typed into the fields of the accessibility
// test application running as a native Wayland client.
#include "Platform/Clipboard/WaylandClipboard.h"
#include "Platform/Input/WaylandVirtualKeyboard.h"
#include "support/AccessibilityTestApp.h"
#include "support/MainLoop.h"
#include "support/TestWaylandSession.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace tessary::platform {
namespace {

class WaylandVirtualKeyboardIntegrationTests : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "tessary-virtual-keyboard-integration";
        static char* argv[] = { name, nullptr };
        application_ = new QCoreApplication(argc, argv);
        if (testing::TestWaylandSession::available()) {
            session_ = new testing::TestWaylandSession();
            // A headless seat has no keyboard; this one stands for the user's, so that clients have a
            // keyboard from their start, as on a desktop.
            standing_ = WaylandVirtualKeyboard::open().release();
            standingSession_ = standing_->openSession().release();
        }
    }

    static void TearDownTestSuite()
    {
        delete standingSession_;
        delete standing_;
        delete session_;
        session_ = nullptr;
        delete application_;
    }

    void SetUp() override
    {
        if (session_ == nullptr) {
            GTEST_SKIP() << testing::TestWaylandSession::unavailableMessage;
        }
        keyboard_ = WaylandVirtualKeyboard::open();
        ASSERT_NE(keyboard_, nullptr);
        EXPECT_TRUE(keyboard_->isAvailable());
        EXPECT_EQ(keyboard_->eventSourceDevice(), std::nullopt);
        app_ = std::make_unique<testing::AccessibilityTestApp>(session_->environment(), "wayland");
    }

    // Gives `widget` the focus and waits until the compositor has given the window the keyboard.
    void focus(const std::string& widget)
    {
        app_->run("focus " + widget);
        testing::pumpUntil([&] { return app_->ask("active " + widget) == "active yes"; });
    }

    void expectValue(const std::string& widget, const std::string& expected)
    {
        testing::pumpUntil([&] { return app_->valueOf(widget) == expected; });
        EXPECT_EQ(app_->valueOf(widget), expected);
    }

    static QCoreApplication* application_;
    static testing::TestWaylandSession* session_;
    static WaylandVirtualKeyboard* standing_;
    static SyntheticKeySession* standingSession_;
    std::unique_ptr<WaylandVirtualKeyboard> keyboard_;
    std::unique_ptr<testing::AccessibilityTestApp> app_;
};

QCoreApplication* WaylandVirtualKeyboardIntegrationTests::application_ = nullptr;
testing::TestWaylandSession* WaylandVirtualKeyboardIntegrationTests::session_ = nullptr;
WaylandVirtualKeyboard* WaylandVirtualKeyboardIntegrationTests::standing_ = nullptr;
SyntheticKeySession* WaylandVirtualKeyboardIntegrationTests::standingSession_ = nullptr;

TEST_F(WaylandVirtualKeyboardIntegrationTests, TextOutsideAnyLayoutArrivesInANativeField)
{
    focus("lineEdit");
    const std::string text = "Grüße, Жук € 😀 x²";
    keyboard_->openSession()->typeText(text);
    expectValue("lineEdit", text);
}

TEST_F(WaylandVirtualKeyboardIntegrationTests, LineBreaksAndTabsTypeAsTheirKeys)
{
    focus("editor");
    keyboard_->openSession()->typeText("one\r\ntwo\tthree\n");
    expectValue("editor", "one\ntwo\tthree\n");
}

TEST_F(WaylandVirtualKeyboardIntegrationTests, MoreDistinctCharactersThanOneKeymapHoldsAllArrive)
{
    std::u32string characters;
    for (char32_t character = U'一'; character < U'一' + 300; ++character) {
        characters += character;
    }
    const std::string text = QString::fromStdU32String(characters).toStdString();
    focus("editor");
    keyboard_->openSession()->typeText(text);
    expectValue("editor", text);
}

TEST_F(WaylandVirtualKeyboardIntegrationTests, PasteChordPastesTheCompositorsClipboard)
{
    auto clipboard = WaylandClipboard::open();
    ASSERT_NE(clipboard, nullptr);
    ClipboardItem item;
    item.promiseText([](const ClipboardRequestor&) { return std::string("pasted through Wayland"); });
    ASSERT_TRUE(clipboard->write(std::move(item)));

    focus("lineEdit");
    const KeyChord paste { XKB_KEY_v, { .control = true } };
    auto session = keyboard_->openSession();
    session->keyDown(paste);
    session->keyUp(paste);
    expectValue("lineEdit", "pasted through Wayland");

    // Typed after the chord, "!" is no Ctrl shortcut: the modifier went up with the chord.
    session->typeText("!");
    expectValue("lineEdit", "pasted through Wayland!");
}

} // namespace
} // namespace tessary::platform
