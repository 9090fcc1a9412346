// Synthetic keys on a private X server, typed into Qt widgets of this test program.
#include "Platform/Input/SyntheticInputError.h"
#include "Platform/Input/XTestSyntheticKeyboard.h"
#include "Platform/Input/XcbConnection.h"
#include "support/TestDesktop.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <gmock/gmock.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <xcb/xcb.h>
#include <xcb/xinput.h>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace tessary::platform {
namespace {

using namespace std::chrono_literals;

class XTestTypingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server_ = new testing::TestDesktop();
        qputenv("QT_QPA_PLATFORM", "xcb");
        static int argc = 1;
        static char name[] = "tessary-xtest-integration";
        static char* argv[] = { name, nullptr };
        application_ = new QApplication(argc, argv);
    }

    static void TearDownTestSuite()
    {
        delete application_;
        delete server_;
    }

    void SetUp() override
    {
        window_ = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window_.get());
        lineEdit_ = new QLineEdit(window_.get());
        editor_ = new QPlainTextEdit(window_.get());
        layout->addWidget(lineEdit_);
        layout->addWidget(editor_);
        window_->show();
        window_->activateWindow();
        focus(lineEdit_);
    }

    void TearDown() override { window_.reset(); }

    // Gives the widget the keyboard focus of the display and of the window.
    void focus(QWidget* widget)
    {
        widget->setFocus();
        XcbConnection connection(server_->display());
        const auto window = static_cast<xcb_window_t>(window_->winId());
        ASSERT_TRUE(pumpUntil([&] {
            std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> reply(
                xcb_get_input_focus_reply(connection.get(), xcb_get_input_focus(connection.get()), nullptr),
                &std::free);
            return reply && reply->focus == window && QApplication::focusWidget() == widget;
        }));
    }

    // Runs the event loop until `done` holds; the guard only keeps a broken test from hanging.
    static bool pumpUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    std::string lineText() const { return lineEdit_->text().toStdString(); }
    std::string editorText() const { return editor_->toPlainText().toStdString(); }

    static std::string display() { return server_->display(); }

    // The keysyms of key codes `first` to `last`, as the display maps them now.
    static std::vector<xcb_keysym_t> mapping(xcb_keycode_t first, xcb_keycode_t last)
    {
        XcbConnection connection(server_->display());
        std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> reply(
            xcb_get_keyboard_mapping_reply(connection.get(),
                xcb_get_keyboard_mapping(
                    connection.get(), first, static_cast<std::uint8_t>(last - first + 1)),
                nullptr),
            &std::free);
        const auto* keysyms = xcb_get_keyboard_mapping_keysyms(reply.get());
        return { keysyms, keysyms + xcb_get_keyboard_mapping_keysyms_length(reply.get()) };
    }

    XTestSyntheticKeyboard keyboard_ { display() };
    std::unique_ptr<QWidget> window_;
    QLineEdit* lineEdit_ = nullptr;
    QPlainTextEdit* editor_ = nullptr;

private:
    static inline testing::TestDesktop* server_ = nullptr;
    static inline QApplication* application_ = nullptr;
};

TEST_F(XTestTypingTest, TypesLayoutAndOtherCharactersExactly)
{
    ASSERT_TRUE(keyboard_.isAvailable());
    const std::string text = "Hello, W\u00F6rld! Gr\u00FC\u00DFe \U0001F44B #1 \u20AC";
    auto session = keyboard_.openSession();
    session->typeText(text);
    EXPECT_TRUE(pumpUntil([&] { return lineText() == text; })) << lineText();
}

TEST_F(XTestTypingTest, LineBreaksTypeReturnAndCrLfOnlyOnce)
{
    focus(editor_);
    auto session = keyboard_.openSession();
    session->typeText("one\r\ntwo\nthree\tfour");
    EXPECT_TRUE(pumpUntil([&] { return editorText() == "one\ntwo\nthree\tfour"; })) << editorText();
}

TEST_F(XTestTypingTest, MoreOtherCharactersThanSpareKeysArriveWhenTheTargetKeepsUp)
{
    const std::string alphabet = "\u03B1\u03B2\u03B3\u03B4\u03B5\u03B6\u03B7\u03B8\u03B9\u03BA\u03BB\u03BC"
                                 "\u03BD\u03BE\u03BF\u03C0\u03C1\u03C3\u03C4\u03C5\u03C6\u03C7\u03C8\u03C9";
    const std::string text = alphabet + alphabet;
    auto session = keyboard_.openSession();
    std::string typed;
    // Five letters at a time, each batch read by the target before the next, as chunked typing does.
    for (std::size_t offset = 0; offset < text.size(); offset += 10) {
        const auto batch = text.substr(offset, 10);
        session->typeText(batch);
        typed += batch;
        ASSERT_TRUE(pumpUntil([&] { return lineText() == typed; })) << lineText();
    }
}

TEST_F(XTestTypingTest, ChordsHoldTheirModifiers)
{
    lineEdit_->setText("replace me");
    auto session = keyboard_.openSession();
    const KeyChord selectAll { XKB_KEY_a, KeyModifiers { .control = true } };
    session->keyDown(selectAll);
    session->keyUp(selectAll);
    session->typeText("x");
    EXPECT_TRUE(pumpUntil([&] { return lineText() == "x"; })) << lineText();
}

TEST_F(XTestTypingTest, CapsLockDoesNotChangeTheTypedLetters)
{
    const KeyChord capsLock { XKB_KEY_Caps_Lock, {} };
    auto toggleCapsLock = [&] {
        auto session = keyboard_.openSession();
        session->keyDown(capsLock);
        session->keyUp(capsLock);
    };
    toggleCapsLock();
    {
        auto session = keyboard_.openSession();
        session->typeText("Hello World 42!");
        EXPECT_TRUE(pumpUntil([&] { return lineText() == "Hello World 42!"; })) << lineText();
    }
    toggleCapsLock();
}

TEST_F(XTestTypingTest, EmptiesTheSpareKeysItMappedWhenTheSessionEnds)
{
    const auto before = mapping(8, 255);
    {
        auto session = keyboard_.openSession();
        session->typeText("\u00FC\u00DF\U0001F44B");
        ASSERT_TRUE(pumpUntil([&] { return lineText() == "\u00FC\u00DF\U0001F44B"; })) << lineText();
        EXPECT_NE(mapping(8, 255), before);
    }
    EXPECT_EQ(mapping(8, 255), before);
}

TEST_F(XTestTypingTest, RawKeyEventsNameTheXTestDeviceAsTheirSource)
{
    const auto device = keyboard_.eventSourceDevice();
    ASSERT_TRUE(device.has_value());

    XcbConnection observer(display());
    auto* c = observer.get();
    std::free(xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
    struct {
        xcb_input_event_mask_t header;
        std::uint32_t mask;
    } selection { { XCB_INPUT_DEVICE_ALL_MASTER, 1 }, XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS };
    const auto root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_input_xi_select_events(c, root, 1, &selection.header);
    observer.sync();

    auto session = keyboard_.openSession();
    session->typeText("a");

    std::optional<int> source;
    pumpUntil([&] {
        while (auto* event = xcb_poll_for_event(c)) {
            const auto* generic = reinterpret_cast<xcb_ge_generic_event_t*>(event);
            if ((event->response_type & 0x7F) == XCB_GE_GENERIC
                && generic->event_type == XCB_INPUT_RAW_KEY_PRESS) {
                source = reinterpret_cast<xcb_input_raw_key_press_event_t*>(event)->sourceid;
            }
            std::free(event);
        }
        return source.has_value();
    });
    EXPECT_EQ(source, device);
}

TEST(XTestSyntheticKeyboardTest, WithoutADisplayNothingIsAvailable)
{
    XTestSyntheticKeyboard keyboard(":9999");
    EXPECT_FALSE(keyboard.isAvailable());
    EXPECT_EQ(keyboard.eventSourceDevice(), std::nullopt);
    EXPECT_THROW(keyboard.openSession(), SyntheticInputError);
}

} // namespace
} // namespace tessary::platform
