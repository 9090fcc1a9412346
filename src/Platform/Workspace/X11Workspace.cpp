#include "Platform/Workspace/X11Workspace.h"

#include "Platform/Xcb/XcbScreen.h"

#include <QLocale>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <system_error>
#include <xcb/xcb.h>

namespace tessary::platform {

namespace {

// How far up the window tree the input focus is followed to find the application's top-level window.
constexpr int ancestorLimit = 32;
// The longest property value read, in 32-bit units.
constexpr std::uint32_t propertyLimit = 4096;

struct Free {
    void operator()(void* memory) const { std::free(memory); }
};
template <typename T> using Reply = std::unique_ptr<T, Free>;

// WM_NAME is Latin-1 when its type is STRING.
std::string utf8FromLatin1(std::string_view text)
{
    std::string result;
    for (unsigned char c : text) {
        if (c < 0x80) {
            result += static_cast<char>(c);
        } else {
            result += static_cast<char>(0xC0 | (c >> 6));
            result += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return result;
}

std::optional<std::filesystem::path> executableOf(std::int32_t processID)
{
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/" + std::to_string(processID) + "/exe", error);
    return error ? std::nullopt : std::optional(path);
}

} // namespace

X11Workspace::X11Workspace()
    : desktopEntries_(DesktopEntryIndex::standardFolders(), QLocale::system().name().toStdString())
{
}

X11Workspace::~X11Workspace()
{
    if (connection_ != nullptr) {
        xcb_disconnect(connection_);
    }
}

std::optional<RunningApplication> X11Workspace::frontmostApplication()
{
    if (!connect()) {
        return std::nullopt;
    }
    auto window = activeWindow();
    if (!window) {
        window = focusedTopLevelWindow();
    }
    if (!window) {
        return std::nullopt;
    }
    auto processID = cardinal(*window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
    if (!processID || *processID == 0) {
        return std::nullopt;
    }
    RunningApplication application { .processID = static_cast<std::int32_t>(*processID) };
    application.executablePath = executableOf(application.processID);
    application.windowTitle = title(*window);
    application.windowID = *window;
    auto wmClass = property(*window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
    if (wmClass) {
        // Two NUL-terminated strings: the instance, then the class.
        const std::string instance = wmClass->c_str();
        const std::string windowClass
            = instance.size() < wmClass->size() ? wmClass->c_str() + instance.size() + 1 : "";
        application.windowInstance = instance;
        application.windowClass = windowClass;
        if (auto entry = desktopEntries_.entryForWindowClass(instance, windowClass)) {
            application.applicationID = entry->id;
            application.name = entry->name;
        } else if (!windowClass.empty()) {
            application.applicationID = windowClass;
            application.name = windowClass;
        }
    }
    return application;
}

bool X11Workspace::connect()
{
    if (connection_ != nullptr && xcb_connection_has_error(connection_) == 0) {
        return true;
    }
    if (connection_ != nullptr) {
        xcb_disconnect(connection_);
        connection_ = nullptr;
    }
    auto screen = connectToXcbScreen();
    if (!screen) {
        return false;
    }
    connection_ = screen->connection;
    root_ = screen->screen->root;
    return true;
}

std::uint32_t X11Workspace::atom(const char* name)
{
    auto cookie = xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection_, cookie, nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

std::optional<std::uint32_t> X11Workspace::activeWindow()
{
    auto window = cardinal(root_, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    return window && *window != XCB_WINDOW_NONE ? window : std::nullopt;
}

// The focus window, or the nearest ancestor below the root that names its application by WM_CLASS.
std::optional<std::uint32_t> X11Workspace::focusedTopLevelWindow()
{
    Reply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    if (!focus || focus->focus == XCB_WINDOW_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT
        || focus->focus == root_) {
        return std::nullopt;
    }
    std::uint32_t window = focus->focus;
    for (int level = 0; level < ancestorLimit && window != root_; ++level) {
        if (property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING)) {
            return window;
        }
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
        if (!tree) {
            return std::nullopt;
        }
        window = tree->parent;
    }
    return std::nullopt;
}

std::optional<std::string> X11Workspace::property(
    std::uint32_t window, std::uint32_t name, std::uint32_t type)
{
    auto cookie = xcb_get_property(connection_, 0, window, name, type, 0, propertyLimit);
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection_, cookie, nullptr));
    if (!reply || reply->type != type || reply->format != 8) {
        return std::nullopt;
    }
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
        static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

std::optional<std::uint32_t> X11Workspace::cardinal(
    std::uint32_t window, std::uint32_t name, std::uint32_t type)
{
    auto cookie = xcb_get_property(connection_, 0, window, name, type, 0, 1);
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection_, cookie, nullptr));
    if (!reply || reply->type != type || reply->format != 32
        || xcb_get_property_value_length(reply.get()) < 4) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    std::memcpy(&value, xcb_get_property_value(reply.get()), sizeof value);
    return value;
}

std::optional<std::string> X11Workspace::title(std::uint32_t window)
{
    if (auto name = property(window, atom("_NET_WM_NAME"), atom("UTF8_STRING"))) {
        return name;
    }
    if (auto name = property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING)) {
        return utf8FromLatin1(*name);
    }
    return std::nullopt;
}

} // namespace tessary::platform
