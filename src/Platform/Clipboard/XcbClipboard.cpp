#include "Platform/Clipboard/XcbClipboard.h"

#include "Foundation/Logger.h"
#include "Platform/Clipboard/ClipboardTextTypes.h"

#include <algorithm>
#include <array>
#include <unistd.h>
#include <xcb/res.h>
#include <xcb/xfixes.h>

namespace tessary::platform {

namespace {

using namespace std::chrono_literals;

// How long one answer of another owner (or one INCR chunk) is waited for.
constexpr auto answerTimeout = 1000ms;
// Data above this size is handed over in INCR chunks of this size.
constexpr std::size_t incrementalChunk = 256 * 1024;
// Targets that describe the selection rather than hold its content.
constexpr std::array<std::string_view, 7> metaTargets { "TARGETS", "MULTIPLE", "TIMESTAMP", "SAVE_TARGETS",
    "DELETE", "INSERT_SELECTION", "INSERT_PROPERTY" };

const Logger& clipboardLog()
{
    static const Logger logger("wordmere", "clipboard");
    return logger;
}

std::string atomBytes(const std::vector<xcb_atom_t>& atoms)
{
    return std::string(reinterpret_cast<const char*>(atoms.data()), atoms.size() * sizeof(xcb_atom_t));
}

} // namespace

std::unique_ptr<XcbClipboard> XcbClipboard::open(const std::string& display)
{
    auto connection = XcbEventConnection::open(display);
    if (!connection) {
        return nullptr;
    }
    xcb_connection_t* c = connection->get();
    const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (fixes == nullptr || !fixes->present) {
        clipboardLog().error("clipboard: the X server lacks XFixes");
        return nullptr;
    }
    XcbPointer<xcb_xfixes_query_version_reply_t> version(
        xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 1, 0), nullptr));
    const xcb_query_extension_reply_t* resources = xcb_get_extension_data(c, &xcb_res_id);
    bool hasResources = false;
    if (resources != nullptr && resources->present) {
        XcbPointer<xcb_res_query_version_reply_t> resourceVersion(
            xcb_res_query_version_reply(c, xcb_res_query_version(c, 1, 2), nullptr));
        hasResources = resourceVersion
            && (resourceVersion->server_major > 1
                || (resourceVersion->server_major == 1 && resourceVersion->server_minor >= 2));
    }
    return std::unique_ptr<XcbClipboard>(
        new XcbClipboard(std::move(connection), fixes->first_event, hasResources));
}

XcbClipboard::XcbClipboard(
    std::unique_ptr<XcbEventConnection> connection, std::uint8_t fixesEventBase, bool hasResources)
    : connection_(std::move(connection))
    , fixesEventBase_(fixesEventBase)
    , hasResources_(hasResources)
{
    xcb_connection_t* c = connection_->get();
    selection_ = connection_->atom("CLIPBOARD");
    transferProperty_ = connection_->atom("TESSARY_CLIPBOARD_TRANSFER");
    window_ = xcb_generate_id(c);
    const std::uint32_t eventMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, connection_->root(), 0, 0, 1, 1, 0,
        XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &eventMask);
    const std::string title = "Tessary clipboard";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, connection_->atom("_NET_WM_NAME"),
        connection_->atom("UTF8_STRING"), 8, static_cast<std::uint32_t>(title.size()), title.data());
    const auto pid = static_cast<std::uint32_t>(getpid());
    xcb_change_property(
        c, XCB_PROP_MODE_REPLACE, window_, connection_->atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
    xcb_xfixes_select_selection_input(c, window_, selection_,
        XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
            | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
            | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    connection_->setDispatcher([this](const xcb_generic_event_t& event) { dispatch(event); });
    connection_->synchronize();
    notifier_ = std::make_unique<QSocketNotifier>(connection_->descriptor(), QSocketNotifier::Read);
    QObject::connect(
        notifier_.get(), &QSocketNotifier::activated, [this] { connection_->dispatchPending(); });
}

XcbClipboard::~XcbClipboard()
{
    notifier_.reset();
    xcb_destroy_window(connection_->get(), window_);
    xcb_flush(connection_->get());
}

std::int64_t XcbClipboard::changeCount()
{
    connection_->synchronize();
    return changeCount_;
}

ClipboardSnapshot XcbClipboard::snapshot()
{
    connection_->dispatchPending();
    if (owned_) {
        return owned_->item.contentFor(ownRequestor());
    }
    ClipboardSnapshot snapshot;
    ownerUnresponsive_ = false;
    for (xcb_atom_t target : offeredTargets()) {
        if (auto representation = convert(target)) {
            snapshot.representations.push_back(std::move(*representation));
        }
    }
    connection_->dispatchPending();
    return snapshot;
}

std::int64_t XcbClipboard::clear()
{
    setOwner(XCB_NONE);
    owned_.reset();
    connection_->synchronize();
    return changeCount_;
}

bool XcbClipboard::write(ClipboardItem item)
{
    const xcb_timestamp_t time = serverTime();
    xcb_set_selection_owner(connection_->get(), window_, selection_, time);
    connection_->synchronize();
    if (owner() != window_) {
        clipboardLog().error("clipboard: could not take the clipboard");
        return false;
    }
    owned_ = Owned { std::move(item), time };
    return true;
}

std::optional<std::string> XcbClipboard::text()
{
    for (auto type : clipboardTextTypes) {
        if (auto found = data(std::string(type))) {
            return found;
        }
    }
    return std::nullopt;
}

std::optional<std::string> XcbClipboard::data(const std::string& type)
{
    connection_->dispatchPending();
    std::optional<ClipboardRepresentation> representation;
    if (owned_) {
        representation = answer(connection_->atom(type), window_);
    } else if (owner() != XCB_NONE) {
        ownerUnresponsive_ = false;
        representation = convert(connection_->atom(type));
    }
    connection_->dispatchPending();
    if (!representation) {
        return std::nullopt;
    }
    return representation->data;
}

void XcbClipboard::dispatch(const xcb_generic_event_t& event)
{
    const std::uint8_t code = eventCode(event);
    if (code == fixesEventBase_ + XCB_XFIXES_SELECTION_NOTIFY) {
        const auto& notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(event);
        if (notify.selection == selection_) {
            ++changeCount_;
        }
    } else if (code == XCB_SELECTION_REQUEST) {
        serve(reinterpret_cast<const xcb_selection_request_event_t&>(event));
    } else if (code == XCB_SELECTION_CLEAR) {
        // Every change we make ourselves is synchronised before our content is recorded, so a clear that
        // arrives now means another client took the clipboard.
        if (reinterpret_cast<const xcb_selection_clear_event_t&>(event).selection == selection_) {
            owned_.reset();
        }
    } else if (code == XCB_PROPERTY_NOTIFY) {
        const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (notify.window != window_ && notify.state == XCB_PROPERTY_DELETE) {
            continueTransfer(notify.window, notify.atom);
        }
    }
}

void XcbClipboard::serve(const xcb_selection_request_event_t& request)
{
    xcb_selection_notify_event_t reply {};
    reply.response_type = XCB_SELECTION_NOTIFY;
    reply.time = request.time;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.property = XCB_ATOM_NONE;
    const bool current = owned_ && request.selection == selection_
        && (request.time == XCB_CURRENT_TIME || request.time >= owned_->time);
    if (current) {
        const xcb_atom_t property = request.property == XCB_ATOM_NONE ? request.target : request.property;
        if (auto representation = answer(request.target, request.requestor)) {
            send(request.requestor, property, *representation);
            reply.property = property;
        }
    }
    xcb_send_event(connection_->get(), 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
        reinterpret_cast<const char*>(&reply));
    xcb_flush(connection_->get());
}

std::optional<ClipboardRepresentation> XcbClipboard::answer(xcb_atom_t target, xcb_window_t requestor)
{
    const std::string name = connection_->atomName(target);
    const ClipboardItem& item = owned_->item;
    if (name == "TARGETS") {
        std::vector<xcb_atom_t> targets { target, connection_->atom("TIMESTAMP") };
        for (const auto& representation : item.representations()) {
            targets.push_back(connection_->atom(representation.type));
        }
        if (item.promisesText()) {
            for (auto type : clipboardTextTypes) {
                targets.push_back(connection_->atom(std::string(type)));
            }
        }
        return ClipboardRepresentation { name, atomBytes(targets), "ATOM", 32 };
    }
    if (name == "TIMESTAMP") {
        const xcb_timestamp_t time = owned_->time;
        return ClipboardRepresentation { name, std::string(reinterpret_cast<const char*>(&time), sizeof time),
            "INTEGER", 32 };
    }
    if (item.promisesText()
        && std::find(clipboardTextTypes.begin(), clipboardTextTypes.end(), name)
            != clipboardTextTypes.end()) {
        const ClipboardRequestor who = requestor == window_ ? ownRequestor() : identify(requestor);
        return ClipboardRepresentation { name, item.textProvider()(who), {}, 8 };
    }
    if (const ClipboardRepresentation* representation = item.find(name)) {
        return *representation;
    }
    return std::nullopt;
}

void XcbClipboard::send(
    xcb_window_t requestor, xcb_atom_t property, const ClipboardRepresentation& representation)
{
    xcb_connection_t* c = connection_->get();
    const xcb_atom_t type
        = connection_->atom(representation.dataType.empty() ? representation.type : representation.dataType);
    const auto format = static_cast<std::uint8_t>(representation.format);
    const std::size_t unit = format / 8;
    if (representation.data.size() <= incrementalChunk) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, requestor, property, type, format,
            static_cast<std::uint32_t>(representation.data.size() / unit), representation.data.data());
        return;
    }
    std::erase_if(transfers_, [&](const Transfer& transfer) {
        return transfer.requestor == requestor && transfer.property == property;
    });
    const std::uint32_t eventMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, requestor, XCB_CW_EVENT_MASK, &eventMask);
    const auto size = static_cast<std::uint32_t>(representation.data.size());
    xcb_change_property(
        c, XCB_PROP_MODE_REPLACE, requestor, property, connection_->atom("INCR"), 32, 1, &size);
    transfers_.push_back({ requestor, property, type, format, representation.data });
}

void XcbClipboard::continueTransfer(xcb_window_t requestor, xcb_atom_t property)
{
    auto transfer = std::find_if(transfers_.begin(), transfers_.end(), [&](const Transfer& candidate) {
        return candidate.requestor == requestor && candidate.property == property;
    });
    if (transfer == transfers_.end()) {
        return;
    }
    xcb_connection_t* c = connection_->get();
    const std::size_t unit = transfer->format / 8;
    std::size_t length = std::min(incrementalChunk, transfer->data.size() - transfer->sent);
    length -= length % unit;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, requestor, property, transfer->type, transfer->format,
        static_cast<std::uint32_t>(length / unit), transfer->data.data() + transfer->sent);
    transfer->sent += length;
    if (length == 0) {
        transfers_.erase(transfer);
        const bool stillTransferring = std::any_of(transfers_.begin(), transfers_.end(),
            [&](const Transfer& other) { return other.requestor == requestor; });
        if (!stillTransferring) {
            const std::uint32_t noEvents = XCB_EVENT_MASK_NO_EVENT;
            xcb_change_window_attributes(c, requestor, XCB_CW_EVENT_MASK, &noEvents);
        }
    }
    xcb_flush(c);
}

ClipboardRequestor XcbClipboard::identify(xcb_window_t requestor)
{
    ClipboardRequestor who { requestor, std::nullopt };
    if (hasResources_) {
        xcb_connection_t* c = connection_->get();
        xcb_res_client_id_spec_t clientQuery { requestor, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID };
        XcbPointer<xcb_res_query_client_ids_reply_t> reply(
            xcb_res_query_client_ids_reply(c, xcb_res_query_client_ids(c, 1, &clientQuery), nullptr));
        if (reply) {
            for (auto ids = xcb_res_query_client_ids_ids_iterator(reply.get()); ids.rem > 0;
                 xcb_res_client_id_value_next(&ids)) {
                if ((ids.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) != 0
                    && xcb_res_client_id_value_value_length(ids.data) >= 1) {
                    who.processID = static_cast<std::int32_t>(xcb_res_client_id_value_value(ids.data)[0]);
                }
            }
        }
    }
    if (!who.processID) {
        who.processID = windowProcessID(requestor);
    }
    return who;
}

std::optional<std::int32_t> XcbClipboard::windowProcessID(xcb_window_t window)
{
    xcb_connection_t* c = connection_->get();
    XcbPointer<xcb_get_property_reply_t> reply(xcb_get_property_reply(c,
        xcb_get_property(c, 0, window, connection_->atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())));
}

xcb_timestamp_t XcbClipboard::serverTime()
{
    // A zero-length append changes nothing but makes the server report its time.
    const xcb_atom_t probe = connection_->atom("TESSARY_TIMESTAMP");
    xcb_change_property(
        connection_->get(), XCB_PROP_MODE_APPEND, window_, probe, XCB_ATOM_INTEGER, 32, 0, nullptr);
    auto event = connection_->waitFor(
        [&](const xcb_generic_event_t& candidate) {
            if (eventCode(candidate) != XCB_PROPERTY_NOTIFY) {
                return false;
            }
            const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(candidate);
            return notify.window == window_ && notify.atom == probe;
        },
        answerTimeout);
    return event ? reinterpret_cast<const xcb_property_notify_event_t*>(event.get())->time : XCB_CURRENT_TIME;
}

xcb_window_t XcbClipboard::owner()
{
    xcb_connection_t* c = connection_->get();
    XcbPointer<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection_), nullptr));
    return reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
}

void XcbClipboard::setOwner(xcb_window_t window)
{
    xcb_set_selection_owner(connection_->get(), window, selection_, serverTime());
}

ClipboardRequestor XcbClipboard::ownRequestor() const
{
    return { window_, static_cast<std::int32_t>(getpid()) };
}

std::vector<xcb_atom_t> XcbClipboard::offeredTargets()
{
    std::vector<xcb_atom_t> targets;
    if (owner() == XCB_WINDOW_NONE) {
        return targets;
    }
    auto list = convert(connection_->atom("TARGETS"));
    if (!list || list->format != 32) {
        return targets;
    }
    const auto* atoms = reinterpret_cast<const xcb_atom_t*>(list->data.data());
    for (std::size_t index = 0; index < list->data.size() / sizeof(xcb_atom_t); ++index) {
        const std::string name = connection_->atomName(atoms[index]);
        const bool meta = std::find(metaTargets.begin(), metaTargets.end(), name) != metaTargets.end();
        if (!name.empty() && !meta
            && std::find(targets.begin(), targets.end(), atoms[index]) == targets.end()) {
            targets.push_back(atoms[index]);
        }
    }
    return targets;
}

std::optional<ClipboardRepresentation> XcbClipboard::convert(xcb_atom_t target)
{
    if (ownerUnresponsive_) {
        return std::nullopt;
    }
    xcb_connection_t* c = connection_->get();
    xcb_delete_property(c, window_, transferProperty_);
    xcb_convert_selection(c, window_, selection_, target, transferProperty_, XCB_CURRENT_TIME);
    auto event = connection_->waitFor(
        [&](const xcb_generic_event_t& candidate) {
            if (eventCode(candidate) != XCB_SELECTION_NOTIFY) {
                return false;
            }
            const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(candidate);
            return notify.requestor == window_ && notify.selection == selection_ && notify.target == target;
        },
        answerTimeout);
    if (!event) {
        ownerUnresponsive_ = true;
        clipboardLog().error("clipboard: the owner did not answer for {}", connection_->atomName(target));
        return std::nullopt;
    }
    if (reinterpret_cast<const xcb_selection_notify_event_t*>(event.get())->property == XCB_ATOM_NONE) {
        return std::nullopt;
    }
    auto property = readProperty();
    if (property && property->type == connection_->atom("INCR")) {
        property = receiveIncrementally();
    }
    if (!property || property->type == XCB_ATOM_NONE) {
        return std::nullopt;
    }
    const std::string type = connection_->atomName(target);
    std::string dataType = connection_->atomName(property->type);
    if (dataType == type) {
        dataType.clear();
    }
    return ClipboardRepresentation { type, std::move(property->data), std::move(dataType), property->format };
}

std::optional<XcbClipboard::Property> XcbClipboard::readProperty()
{
    xcb_connection_t* c = connection_->get();
    Property property;
    std::uint32_t offset = 0;
    for (;;) {
        constexpr std::uint32_t unitsPerRead = 1 << 20;
        XcbPointer<xcb_get_property_reply_t> reply(xcb_get_property_reply(c,
            xcb_get_property(
                c, 1, window_, transferProperty_, XCB_GET_PROPERTY_TYPE_ANY, offset, unitsPerRead),
            nullptr));
        if (!reply) {
            return std::nullopt;
        }
        const int length = xcb_get_property_value_length(reply.get());
        property.type = reply->type;
        property.format = reply->format == 0 ? 8 : reply->format;
        property.data.append(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
        if (reply->bytes_after == 0) {
            return property;
        }
        offset += static_cast<std::uint32_t>(length) / 4;
    }
}

std::optional<XcbClipboard::Property> XcbClipboard::receiveIncrementally()
{
    Property whole;
    for (;;) {
        auto event = connection_->waitFor(
            [&](const xcb_generic_event_t& candidate) {
                if (eventCode(candidate) != XCB_PROPERTY_NOTIFY) {
                    return false;
                }
                const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(candidate);
                return notify.window == window_ && notify.atom == transferProperty_
                    && notify.state == XCB_PROPERTY_NEW_VALUE;
            },
            answerTimeout);
        if (!event) {
            ownerUnresponsive_ = true;
            clipboardLog().error("clipboard: the owner stopped sending its data");
            return std::nullopt;
        }
        auto chunk = readProperty();
        if (!chunk) {
            return std::nullopt;
        }
        if (chunk->data.empty()) {
            whole.type = chunk->type == XCB_ATOM_NONE ? whole.type : chunk->type;
            return whole;
        }
        whole.type = chunk->type;
        whole.format = chunk->format;
        whole.data += chunk->data;
    }
}

} // namespace tessary::platform
