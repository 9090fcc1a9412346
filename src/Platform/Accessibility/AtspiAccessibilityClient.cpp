#include "Platform/Accessibility/AtspiAccessibilityClient.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <unicode/unistr.h>

#include <algorithm>
#include <atspi/atspi.h>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace tessary::platform {

namespace {

// Bounds of the walk that looks for the focused element inside a window, and of the lists walked to
// find applications and windows. The walk skips hidden subtrees and containers that manage their
// descendants (large lists and tables), where a text field with the keyboard focus cannot be.
constexpr std::size_t focusSearchLimit = 512;
constexpr int focusSearchDepth = 32;
constexpr int applicationLimit = 256;
constexpr int windowLimit = 64;
constexpr int ancestorLimit = 64;

struct GObjectRelease {
    void operator()(void* object) const { g_object_unref(object); }
};
template <typename T> using Ref = std::unique_ptr<T, GObjectRelease>;

struct GFree {
    void operator()(void* memory) const { g_free(memory); }
};
template <typename T> using Owned = std::unique_ptr<T, GFree>;

// The error slot of one libatspi call.
class CallError {
public:
    CallError() = default;
    CallError(const CallError&) = delete;
    CallError& operator=(const CallError&) = delete;
    ~CallError() { clear(); }

    GError** slot()
    {
        clear();
        return &error_;
    }
    bool failed() const { return error_ != nullptr; }

    AccessibilityError code() const
    {
        if (error_ == nullptr) {
            return AccessibilityError::success;
        }
        const std::string_view message = error_->message != nullptr ? error_->message : "";
        auto mentions = [&](std::string_view text) { return message.find(text) != std::string_view::npos; };
        if (mentions("Did not receive a reply") || mentions("NoReply") || mentions("Timeout")
            || mentions("timed out")) {
            return AccessibilityError::cannotComplete;
        }
        if (mentions("no longer exists") || mentions("ServiceUnknown") || mentions("UnknownObject")
            || mentions("doesn't exist")) {
            return AccessibilityError::invalidElement;
        }
        if (mentions("UnknownMethod") || mentions("UnknownInterface")) {
            return AccessibilityError::attributeUnsupported;
        }
        return AccessibilityError::failure;
    }

private:
    void clear()
    {
        if (error_ != nullptr) {
            g_error_free(error_);
            error_ = nullptr;
        }
    }

    GError* error_ = nullptr;
};

AtspiAccessible* unwrap(const AccessibilityElement& element)
{
    return static_cast<AtspiAccessible*>(element.handle());
}

// Adopts one reference.
AccessibilityElement wrap(AtspiAccessible* accessible)
{
    const AtspiObject* object = ATSPI_OBJECT(accessible);
    std::string identity;
    if (object->app != nullptr && object->app->bus_name != nullptr) {
        identity = object->app->bus_name;
    }
    if (object->path != nullptr) {
        identity += object->path;
    }
    return AccessibilityElement(std::move(identity), std::shared_ptr<void>(accessible, GObjectRelease()));
}

bool hasState(AtspiStateSet* states, AtspiStateType state)
{
    return states != nullptr && atspi_state_set_contains(states, state);
}

Ref<AtspiStateSet> statesOf(AtspiAccessible* accessible)
{
    return Ref<AtspiStateSet>(atspi_accessible_get_state_set(accessible));
}

std::optional<std::string> adopted(gchar* text)
{
    Owned<gchar> owned(text);
    return owned ? std::optional<std::string>(owned.get()) : std::nullopt;
}

std::int64_t utf16Length(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())))
        .length();
}

Ref<AtspiText> textOf(const AccessibilityElement& element)
{
    AtspiAccessible* accessible = unwrap(element);
    return Ref<AtspiText>(accessible != nullptr ? atspi_accessible_get_text_iface(accessible) : nullptr);
}

std::optional<std::string> textBetween(AtspiText* text, gint start, gint end)
{
    CallError error;
    auto result = adopted(atspi_text_get_text(text, start, end, error.slot()));
    return error.failed() ? std::nullopt : result;
}

// The first selection in code points, or the caret as an empty selection.
std::optional<std::pair<gint, gint>> codePointSelection(AtspiText* text)
{
    CallError error;
    const gint selections = atspi_text_get_n_selections(text, error.slot());
    if (error.failed()) {
        return std::nullopt;
    }
    if (selections > 0) {
        Owned<AtspiRange> range(atspi_text_get_selection(text, 0, error.slot()));
        if (error.failed() || !range) {
            return std::nullopt;
        }
        return std::pair(std::min(range->start_offset, range->end_offset),
            std::max(range->start_offset, range->end_offset));
    }
    const gint caret = atspi_text_get_caret_offset(text, error.slot());
    if (error.failed() || caret < 0) {
        return std::nullopt;
    }
    return std::pair(caret, caret);
}

Ref<AtspiAccessible> childAt(AtspiAccessible* parent, gint index, CallError& error)
{
    return Ref<AtspiAccessible>(atspi_accessible_get_child_at_index(parent, index, error.slot()));
}

// No cache mask is ever set: libatspi answers reads from its cache only once a client sets one (or runs its
// own event loop), and its cache follows the applications only through events, so a stale role, state or
// child list would misdirect every check. A mask without states is worse: libatspi's handler of a newly
// seen application's objects then asks that application for states from inside the dispatch of its
// connection, and the nested dispatch deadlocks the thread, whether a walk or the main loop dispatched.
Ref<AtspiAccessible> desktop()
{
    return Ref<AtspiAccessible>(atspi_get_desktop(0));
}

// Walks the desktop's applications and answers with the first one `answer` gives a value for; `notFound`
// when none does.
template <typename T, typename Answer>
AccessibilityQuery<T> firstApplicationAnswer(
    Ref<AtspiAccessible> root, AccessibilityError notFound, Answer answer)
{
    using Query = AccessibilityQuery<T>;
    if (!root) {
        return Query::failed(AccessibilityError::apiDisabled);
    }
    CallError error;
    const gint count = std::min(atspi_accessible_get_child_count(root.get(), error.slot()), applicationLimit);
    if (error.failed()) {
        return Query::failed(error.code());
    }
    for (gint index = 0; index < count; ++index) {
        Ref<AtspiAccessible> application = childAt(root.get(), index, error);
        if (!application) {
            continue;
        }
        if (std::optional<T> value = answer(application)) {
            return Query::found(std::move(*value));
        }
    }
    return Query::failed(notFound);
}

AccessibilityQuery<Ref<AtspiAccessible>> applicationOf(std::int32_t processID)
{
    auto owned = [processID](Ref<AtspiAccessible>& application) -> std::optional<Ref<AtspiAccessible>> {
        CallError error;
        const guint owner = atspi_accessible_get_process_id(application.get(), error.slot());
        if (!error.failed() && static_cast<std::int32_t>(owner) == processID) {
            return std::move(application);
        }
        return std::nullopt;
    };
    return firstApplicationAnswer<Ref<AtspiAccessible>>(desktop(), AccessibilityError::invalidElement, owned);
}

// The application's window that is active, or none.
AccessibilityQuery<Ref<AtspiAccessible>> activeWindowOf(AtspiAccessible* application)
{
    using Query = AccessibilityQuery<Ref<AtspiAccessible>>;
    CallError error;
    const gint count = std::min(atspi_accessible_get_child_count(application, error.slot()), windowLimit);
    if (error.failed()) {
        return Query::failed(error.code());
    }
    for (gint index = 0; index < count; ++index) {
        Ref<AtspiAccessible> window = childAt(application, index, error);
        if (error.code() == AccessibilityError::cannotComplete) {
            return Query::failed(AccessibilityError::cannotComplete);
        }
        if (window && hasState(statesOf(window.get()).get(), ATSPI_STATE_ACTIVE)) {
            return Query::found(std::move(window));
        }
    }
    return Query::failed(AccessibilityError::noValue);
}

// Breadth-first walk from `root` for the element that has the keyboard focus.
// The active window of the application that the process runs.
AccessibilityQuery<Ref<AtspiAccessible>> activeWindowOfProcess(std::int32_t processID)
{
    auto application = applicationOf(processID);
    if (!application.value) {
        return AccessibilityQuery<Ref<AtspiAccessible>>::failed(application.error);
    }
    return activeWindowOf(application.value->get());
}

AccessibilityQuery<AccessibilityElement> focusedWithin(AtspiAccessible* root)
{
    using Query = AccessibilityQuery<AccessibilityElement>;
    std::deque<std::pair<Ref<AtspiAccessible>, int>> queue;
    queue.emplace_back(Ref<AtspiAccessible>(ATSPI_ACCESSIBLE(g_object_ref(root))), 0);
    std::size_t visited = 0;
    CallError error;
    while (!queue.empty() && visited < focusSearchLimit) {
        auto [node, depth] = std::move(queue.front());
        queue.pop_front();
        ++visited;
        Ref<AtspiStateSet> states = statesOf(node.get());
        if (hasState(states.get(), ATSPI_STATE_FOCUSED)) {
            return Query::found(wrap(node.release()));
        }
        const bool hidden = depth > 0 && !hasState(states.get(), ATSPI_STATE_SHOWING);
        if (hidden || depth >= focusSearchDepth || hasState(states.get(), ATSPI_STATE_MANAGES_DESCENDANTS)) {
            continue;
        }
        const gint count = atspi_accessible_get_child_count(node.get(), error.slot());
        if (error.code() == AccessibilityError::cannotComplete) {
            return Query::failed(AccessibilityError::cannotComplete);
        }
        for (gint index = 0; index < count && visited + queue.size() < focusSearchLimit; ++index) {
            if (Ref<AtspiAccessible> child = childAt(node.get(), index, error)) {
                queue.emplace_back(std::move(child), depth + 1);
            }
        }
    }
    return Query::failed(AccessibilityError::noValue);
}

std::optional<QVariant> accessibilityBusProperty(const char* name)
{
    QDBusMessage call
        = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << QStringLiteral("org.a11y.Status") << QString::fromLatin1(name);
    QDBusMessage reply = QDBusConnection::sessionBus().call(call);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return std::nullopt;
    }
    return reply.arguments().first().value<QDBusVariant>().variant();
}

bool displayHasExtension(xcb_connection_t* connection, std::string_view extension)
{
    auto cookie = xcb_query_extension(connection, extension.size(), extension.data());
    Owned<xcb_query_extension_reply_t> reply(xcb_query_extension_reply(connection, cookie, nullptr));
    return reply && reply->present != 0;
}

// XInput 2.0 or later: global key observation needs its raw events.
bool displayHasXInput2(xcb_connection_t* connection)
{
    if (!displayHasExtension(connection, "XInputExtension")) {
        return false;
    }
    Owned<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(connection, xcb_input_xi_query_version(connection, 2, 0), nullptr));
    return version && version->major_version >= 2;
}

// The display can both post synthetic keys (XTEST) and report global ones (XInput 2).
bool displayHasSyntheticInput()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    bool present = false;
    if (xcb_connection_has_error(connection) == 0) {
        present = displayHasExtension(connection, "XTEST") && displayHasXInput2(connection);
    }
    xcb_disconnect(connection);
    return present;
}

} // namespace

AtspiAccessibilityClient::AtspiAccessibilityClient()
{
    const int status = atspi_init();
    available_ = status == 0 || status == 1;
}

void AtspiAccessibilityClient::setMessagingTimeout(std::chrono::milliseconds timeout)
{
    const auto milliseconds = static_cast<gint>(timeout.count());
    atspi_set_timeout(milliseconds, milliseconds);
}

bool AtspiAccessibilityClient::isTrusted()
{
    auto enabled = accessibilityBusProperty("IsEnabled");
    return enabled && enabled->toBool() && displayHasSyntheticInput();
}

void AtspiAccessibilityClient::requestTrust()
{
    QDBusMessage call
        = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    call << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled")
         << QVariant::fromValue(QDBusVariant(true));
    QDBusConnection::sessionBus().call(call);
}

AccessibilityQuery<AccessibilityElement> AtspiAccessibilityClient::focusedElementOfApplication(
    std::int32_t processID)
{
    if (!available_) {
        return AccessibilityQuery<AccessibilityElement>::failed(AccessibilityError::apiDisabled);
    }
    auto window = activeWindowOfProcess(processID);
    if (!window.value) {
        return AccessibilityQuery<AccessibilityElement>::failed(window.error);
    }
    return focusedWithin(window.value->get());
}

AccessibilityQuery<AccessibilityElement> AtspiAccessibilityClient::focusedElementSystemWide()
{
    auto focusedInActiveWindow
        = [](Ref<AtspiAccessible>& application) -> std::optional<AccessibilityElement> {
        auto window = activeWindowOf(application.get());
        if (!window.value) {
            return std::nullopt;
        }
        return focusedWithin(window.value->get()).value;
    };
    return firstApplicationAnswer<AccessibilityElement>(
        available_ ? desktop() : nullptr, AccessibilityError::noValue, focusedInActiveWindow);
}

AccessibilityQuery<AccessibilityElement> AtspiAccessibilityClient::focusedElementOfWindow(
    const AccessibilityElement& window)
{
    AtspiAccessible* accessible = unwrap(window);
    if (accessible == nullptr) {
        return AccessibilityQuery<AccessibilityElement>::failed(AccessibilityError::invalidElement);
    }
    return focusedWithin(accessible);
}

AccessibilityQuery<AccessibilityElement> AtspiAccessibilityClient::focusedWindowOfApplication(
    std::int32_t processID)
{
    using Query = AccessibilityQuery<AccessibilityElement>;
    if (!available_) {
        return Query::failed(AccessibilityError::apiDisabled);
    }
    auto window = activeWindowOfProcess(processID);
    if (!window.value) {
        return Query::failed(window.error);
    }
    return Query::found(wrap(window.value->release()));
}

std::optional<AccessibilityElement> AtspiAccessibilityClient::mainWindowOfApplication(std::int32_t)
{
    return std::nullopt;
}

std::vector<AccessibilityElement> AtspiAccessibilityClient::windowsOfApplication(std::int32_t processID)
{
    std::vector<AccessibilityElement> windows;
    if (!available_) {
        return windows;
    }
    auto application = applicationOf(processID);
    if (!application.value) {
        return windows;
    }
    CallError error;
    const gint count
        = std::min(atspi_accessible_get_child_count(application.value->get(), error.slot()), windowLimit);
    for (gint index = 0; index < count; ++index) {
        if (Ref<AtspiAccessible> window = childAt(application.value->get(), index, error)) {
            windows.push_back(wrap(window.release()));
        }
    }
    return windows;
}

bool AtspiAccessibilityClient::enableManualAccessibility(std::int32_t)
{
    return false;
}

std::optional<std::string> AtspiAccessibilityClient::role(const AccessibilityElement& element)
{
    AtspiAccessible* accessible = unwrap(element);
    if (accessible == nullptr) {
        return std::nullopt;
    }
    CallError error;
    const AtspiRole role = atspi_accessible_get_role(accessible, error.slot());
    if (error.failed() || role == ATSPI_ROLE_INVALID) {
        return std::nullopt;
    }
    return adopted(atspi_role_get_name(role));
}

std::optional<std::string> AtspiAccessibilityClient::subrole(const AccessibilityElement&)
{
    return std::nullopt;
}

std::optional<bool> AtspiAccessibilityClient::protectedContent(const AccessibilityElement&)
{
    return std::nullopt;
}

std::optional<bool> AtspiAccessibilityClient::isFocused(const AccessibilityElement& element)
{
    AtspiAccessible* accessible = unwrap(element);
    Ref<AtspiStateSet> states = accessible != nullptr ? statesOf(accessible) : nullptr;
    if (!states) {
        return std::nullopt;
    }
    return hasState(states.get(), ATSPI_STATE_FOCUSED);
}

AccessibilityQuery<std::vector<AccessibilityElement>> AtspiAccessibilityClient::children(
    const AccessibilityElement& element)
{
    using Query = AccessibilityQuery<std::vector<AccessibilityElement>>;
    AtspiAccessible* accessible = unwrap(element);
    if (accessible == nullptr) {
        return Query::failed(AccessibilityError::invalidElement);
    }
    CallError error;
    const gint count = atspi_accessible_get_child_count(accessible, error.slot());
    if (error.failed()) {
        return Query::failed(error.code());
    }
    std::vector<AccessibilityElement> children;
    for (gint index = 0; index < count; ++index) {
        Ref<AtspiAccessible> child = childAt(accessible, index, error);
        if (error.failed()) {
            return Query::failed(error.code());
        }
        if (child) {
            children.push_back(wrap(child.release()));
        }
    }
    return Query::found(std::move(children));
}

std::optional<AccessibilityElement> AtspiAccessibilityClient::parent(const AccessibilityElement& element)
{
    AtspiAccessible* accessible = unwrap(element);
    if (accessible == nullptr) {
        return std::nullopt;
    }
    CallError error;
    AtspiAccessible* parent = atspi_accessible_get_parent(accessible, error.slot());
    if (parent == nullptr) {
        return std::nullopt;
    }
    return wrap(parent);
}

// The ancestor (or the element itself) whose parent is the application.
std::optional<AccessibilityElement> AtspiAccessibilityClient::window(const AccessibilityElement& element)
{
    AtspiAccessible* accessible = unwrap(element);
    if (accessible == nullptr) {
        return std::nullopt;
    }
    Ref<AtspiAccessible> current(ATSPI_ACCESSIBLE(g_object_ref(accessible)));
    CallError error;
    for (int level = 0; level < ancestorLimit; ++level) {
        Ref<AtspiAccessible> parent(atspi_accessible_get_parent(current.get(), error.slot()));
        if (!parent) {
            return std::nullopt;
        }
        if (atspi_accessible_get_role(parent.get(), error.slot()) == ATSPI_ROLE_APPLICATION) {
            return wrap(current.release());
        }
        current = std::move(parent);
    }
    return std::nullopt;
}

std::optional<std::string> AtspiAccessibilityClient::value(const AccessibilityElement& element)
{
    Ref<AtspiText> text = textOf(element);
    if (!text) {
        return std::nullopt;
    }
    CallError error;
    const gint count = atspi_text_get_character_count(text.get(), error.slot());
    if (error.failed() || count < 0) {
        return std::nullopt;
    }
    return textBetween(text.get(), 0, count);
}

std::optional<TextRange> AtspiAccessibilityClient::selectedTextRange(const AccessibilityElement& element)
{
    Ref<AtspiText> text = textOf(element);
    auto selection = text ? codePointSelection(text.get()) : std::nullopt;
    if (!selection) {
        return std::nullopt;
    }
    auto before = textBetween(text.get(), 0, selection->first);
    auto selected = textBetween(text.get(), selection->first, selection->second);
    if (!before || !selected) {
        return std::nullopt;
    }
    return TextRange { utf16Length(*before), utf16Length(*selected) };
}

std::optional<std::string> AtspiAccessibilityClient::selectedText(const AccessibilityElement& element)
{
    Ref<AtspiText> text = textOf(element);
    auto selection = text ? codePointSelection(text.get()) : std::nullopt;
    if (!selection) {
        return std::nullopt;
    }
    if (selection->first == selection->second) {
        return std::string();
    }
    return textBetween(text.get(), selection->first, selection->second);
}

std::optional<TextMarkerRange> AtspiAccessibilityClient::selectedTextMarkerRange(const AccessibilityElement&)
{
    return std::nullopt;
}

std::optional<std::string> AtspiAccessibilityClient::stringForTextMarkerRange(
    const AccessibilityElement&, const TextMarkerRange&)
{
    return std::nullopt;
}

std::optional<std::string> AtspiAccessibilityClient::identifier(const AccessibilityElement& element)
{
    AtspiAccessible* accessible = unwrap(element);
    if (accessible == nullptr) {
        return std::nullopt;
    }
    CallError error;
    auto identifier = adopted(atspi_accessible_get_accessible_id(accessible, error.slot()));
    return error.failed() ? std::nullopt : identifier;
}

std::optional<std::string> AtspiAccessibilityClient::title(const AccessibilityElement& element)
{
    AtspiAccessible* accessible = unwrap(element);
    if (accessible == nullptr) {
        return std::nullopt;
    }
    CallError error;
    auto name = adopted(atspi_accessible_get_name(accessible, error.slot()));
    return error.failed() ? std::nullopt : name;
}

std::optional<ScreenRect> AtspiAccessibilityClient::frame(const AccessibilityElement& element)
{
    AtspiAccessible* accessible = unwrap(element);
    Ref<AtspiComponent> component(
        accessible != nullptr ? atspi_accessible_get_component_iface(accessible) : nullptr);
    if (!component) {
        return std::nullopt;
    }
    CallError error;
    Owned<AtspiRect> extents(
        atspi_component_get_extents(component.get(), ATSPI_COORD_TYPE_SCREEN, error.slot()));
    if (error.failed() || !extents) {
        return std::nullopt;
    }
    return ScreenRect { static_cast<double>(extents->x), static_cast<double>(extents->y),
        static_cast<double>(extents->width), static_cast<double>(extents->height) };
}

std::optional<std::vector<AccessibilityAttribute>> AtspiAccessibilityClient::attributeNames(
    const AccessibilityElement& element)
{
    AtspiAccessible* accessible = unwrap(element);
    if (accessible == nullptr) {
        return std::nullopt;
    }
    CallError error;
    atspi_accessible_get_role(accessible, error.slot());
    if (error.failed()) {
        return std::nullopt;
    }
    using enum AccessibilityAttribute;
    std::vector<AccessibilityAttribute> names { role, children, parent, window, identifier, focused, title };
    if (Ref<AtspiComponent> component(atspi_accessible_get_component_iface(accessible)); component) {
        names.push_back(frame);
    }
    if (Ref<AtspiText> text(atspi_accessible_get_text_iface(accessible)); text) {
        names.insert(names.end(), { value, selectedTextRange, selectedText, numberOfCharacters });
    }
    return names;
}

bool AtspiAccessibilityClient::supportsEditableText(const AccessibilityElement& element)
{
    AtspiAccessible* accessible = unwrap(element);
    Ref<AtspiEditableText> editable(
        accessible != nullptr ? atspi_accessible_get_editable_text_iface(accessible) : nullptr);
    return editable != nullptr;
}

std::optional<std::int32_t> AtspiAccessibilityClient::processID(const AccessibilityElement& element)
{
    AtspiAccessible* accessible = unwrap(element);
    if (accessible == nullptr) {
        return std::nullopt;
    }
    CallError error;
    const guint processID = atspi_accessible_get_process_id(accessible, error.slot());
    if (error.failed()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(processID);
}

} // namespace tessary::platform
