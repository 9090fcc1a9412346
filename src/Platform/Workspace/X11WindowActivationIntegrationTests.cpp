#include "Foundation/Process.h"
#include "Platform/Workspace/X11WindowActivation.h"
#include "support/AccessibilityTestDesktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

namespace tessary::platform {
namespace {

using namespace std::chrono_literals;

// Polls until the condition holds; the deadline only guards a broken window manager.
bool windowActivationEventually(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

std::string windowActivationXprop(const std::vector<std::string>& arguments)
{
    std::vector<std::string> command { "xprop" };
    command.insert(command.end(), arguments.begin(), arguments.end());
    return Process::run(command).output;
}

// Plain top-level windows of a connection of the test's own.
class TestWindows {
public:
    TestWindows()
        : connection_(xcb_connect(nullptr, nullptr))
    {
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    }

    // The next test's connection is handed the same window ids. The window manager removes the state
    // property of a window it stops managing, so it must have let go of these before they are reused.
    ~TestWindows()
    {
        for (auto window : created_) {
            xcb_destroy_window(connection_, window);
        }
        xcb_flush(connection_);
        EXPECT_TRUE(windowActivationEventually([&] { return !anyManaged(); }))
            << "the window manager still manages a destroyed window";
        xcb_disconnect(connection_);
    }

    std::uint32_t create()
    {
        auto window = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen_->root, 10, 10, 200, 100, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, 0, nullptr);
        // A round trip: the server has made the window before another connection is handed its id.
        free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        created_.push_back(window);
        return window;
    }

    void focus(std::uint32_t window)
    {
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
        free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    void map(std::uint32_t window)
    {
        xcb_map_window(connection_, window);
        xcb_flush(connection_);
    }

    bool isViewable(std::uint32_t window)
    {
        auto* reply = xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, window), nullptr);
        bool viewable = reply != nullptr && reply->map_state == XCB_MAP_STATE_VIEWABLE;
        free(reply);
        return viewable;
    }

    // Asks the window manager to move the window with the left button, as a toolkit does on a press.
    void askForMove(std::uint32_t window)
    {
        auto name = std::string_view("_NET_WM_MOVERESIZE");
        auto* atom = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, name.size(), name.data()), nullptr);
        xcb_client_message_event_t event {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom != nullptr ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
        // From where the pointer is, a move (8), the left button, from an application.
        const auto [x, y] = pointer();
        const std::uint32_t data[5] { std::uint32_t(x), std::uint32_t(y), 8, 1, 1 };
        std::copy(std::begin(data), std::end(data), event.data.data32);
        free(atom);
        xcb_send_event(connection_, 0, screen_->root,
            XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
            reinterpret_cast<const char*>(&event));
        free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    void warpPointer(int x, int y)
    {
        xcb_warp_pointer(connection_, XCB_NONE, screen_->root, 0, 0, 0, 0, std::int16_t(x), std::int16_t(y));
        free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    std::pair<int, int> pointer()
    {
        auto* reply
            = xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, screen_->root), nullptr);
        std::pair<int, int> at { reply ? reply->root_x : 0, reply ? reply->root_y : 0 };
        free(reply);
        return at;
    }

    // Where the window lies on the screen.
    std::pair<int, int> origin(std::uint32_t window)
    {
        auto* reply = xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, window, screen_->root, 0, 0), nullptr);
        std::pair<int, int> at { reply ? reply->dst_x : 0, reply ? reply->dst_y : 0 };
        free(reply);
        return at;
    }

    // Whether no other client holds the pointer: a grab of this connection's own succeeds, and is let go.
    bool pointerIsFree()
    {
        auto* reply = xcb_grab_pointer_reply(connection_,
            xcb_grab_pointer(connection_, 0, screen_->root, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
            nullptr);
        const bool unheld = reply != nullptr && reply->status == XCB_GRAB_STATUS_SUCCESS;
        free(reply);
        if (unheld) {
            xcb_ungrab_pointer(connection_, XCB_CURRENT_TIME);
            free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        }
        return unheld;
    }

private:
    // Whether the window manager's client list still names a window of this connection.
    bool anyManaged()
    {
        auto name = std::string_view("_NET_CLIENT_LIST");
        auto* atom = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, name.size(), name.data()), nullptr);
        auto* reply = atom == nullptr
            ? nullptr
            : xcb_get_property_reply(connection_,
                xcb_get_property(connection_, 0, screen_->root, atom->atom, XCB_ATOM_WINDOW, 0, 4096),
                nullptr);
        bool managed = false;
        if (reply != nullptr && reply->format == 32) {
            auto* windows = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            auto* end = windows + xcb_get_property_value_length(reply) / 4;
            managed = std::any_of(windows, end, [&](std::uint32_t window) {
                return std::find(created_.begin(), created_.end(), window) != created_.end();
            });
        }
        free(reply);
        free(atom);
        return managed;
    }

    xcb_connection_t* connection_;
    xcb_screen_t* screen_;
    std::vector<std::uint32_t> created_;
};

class X11WindowActivationTest : public ::testing::Test {
protected:
    testing::TestDesktop* desktop = &testing::AccessibilityTestDesktop::shared().desktop;
    TestWindows windows;
    X11WindowActivation activation;

    bool skipsTaskbar(std::uint32_t window)
    {
        return windowActivationXprop({ "-id", std::to_string(window), "_NET_WM_STATE" })
                   .find("_NET_WM_STATE_SKIP_TASKBAR")
            != std::string::npos;
    }
};

TEST_F(X11WindowActivationTest, TheTaskbarHintIsSetAndClearedOnAShownWindow)
{
    auto window = windows.create();
    windows.map(window);
    ASSERT_TRUE(windowActivationEventually([&] { return windows.isViewable(window); }));
    activation.setShownInTaskbar(window, false);
    EXPECT_TRUE(windowActivationEventually([&] { return skipsTaskbar(window); }));
    activation.setShownInTaskbar(window, true);
    EXPECT_TRUE(windowActivationEventually([&] { return !skipsTaskbar(window); }));
}

TEST_F(X11WindowActivationTest, TheTaskbarHintOfAWindowNotYetShownSurvivesMapping)
{
    auto window = windows.create();
    activation.setShownInTaskbar(window, false);
    EXPECT_TRUE(windowActivationEventually([&] { return skipsTaskbar(window); }));
    windows.map(window);
    ASSERT_TRUE(windowActivationEventually([&] { return windows.isViewable(window); }));
    // The window manager rewrites the state once it manages the window.
    ASSERT_TRUE(windowActivationEventually([&] {
        return windowActivationXprop({ "-id", std::to_string(window), "_NET_FRAME_EXTENTS" }).find("=")
            != std::string::npos;
    }));
    EXPECT_TRUE(windowActivationEventually([&] { return skipsTaskbar(window); }));
}

TEST_F(X11WindowActivationTest, ActivationMakesTheWindowActive)
{
    auto first = windows.create();
    auto second = windows.create();
    windows.map(first);
    windows.map(second);
    ASSERT_TRUE(
        windowActivationEventually([&] { return windows.isViewable(first) && windows.isViewable(second); }));
    for (auto window : { first, second, first }) {
        activation.activate(window);
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%x", window);
        EXPECT_TRUE(windowActivationEventually([&] {
            return windowActivationXprop({ "-root", "_NET_ACTIVE_WINDOW" }).find(std::string(hex) + "\n")
                != std::string::npos;
        })) << hex;
    }
}

TEST_F(X11WindowActivationTest, TheKeyboardIsHeldByTheWindowWithTheServersInputFocus)
{
    auto first = windows.create();
    auto second = windows.create();
    EXPECT_FALSE(activation.holdsKeyboardFocus(first)) << "an unmapped window has no keyboard";
    windows.map(first);
    windows.map(second);
    ASSERT_TRUE(
        windowActivationEventually([&] { return windows.isViewable(first) && windows.isViewable(second); }));
    for (auto [focused, other] : { std::pair(first, second), std::pair(second, first) }) {
        windows.focus(focused);
        EXPECT_TRUE(activation.holdsKeyboardFocus(focused));
        EXPECT_FALSE(activation.holdsKeyboardFocus(other));
    }
}

TEST_F(X11WindowActivationTest, ACancelEndsAMoveTheWindowManagerTookUp)
{
    auto window = windows.create();
    windows.map(window);
    ASSERT_TRUE(windowActivationEventually([&] { return windows.isViewable(window); }));
    windows.warpPointer(100, 100);
    const auto start = windows.origin(window);
    windows.askForMove(window);
    // The move follows the pointer once the window manager took it up; no button is down.
    int step = 0;
    ASSERT_TRUE(windowActivationEventually([&] {
        ++step;
        windows.warpPointer(100 + 7 * step, 100 + 5 * step);
        return windows.origin(window) != start;
    })) << "the window manager moves the window";
    activation.cancelMove(window);
    EXPECT_TRUE(windowActivationEventually([&] { return windows.pointerIsFree(); }))
        << "the cancel ended the move and its hold on the pointer";
}

} // namespace
} // namespace tessary::platform
