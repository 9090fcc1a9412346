#pragma once

#include "Platform/Clipboard/Clipboard.h"
#include "Platform/Clipboard/ClipboardRequestor.h"
#include "Platform/Clipboard/XcbEventConnection.h"

#include <QSocketNotifier>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessary::platform {

// The X11 CLIPBOARD selection over its own xcb connection. Ownership changes are counted from XFixes
// selection events; the application's content is served from a hidden window of ours, large data in
// INCR chunks, and each request is attributed to the requesting window's process (X-Resource, else
// _NET_WM_PID). Reads wait for the owner a bounded time while our own requests keep being served.
class XcbClipboard final : public Clipboard {
public:
    // Connects to `display` (DISPLAY when empty); none when there is no server or it lacks XFixes.
    static std::unique_ptr<XcbClipboard> open(const std::string& display = {});
    ~XcbClipboard() override;

    std::int64_t changeCount() override;
    ClipboardSnapshot snapshot() override;
    std::int64_t clear() override;
    bool write(ClipboardItem item) override;
    std::optional<std::string> text() override;
    std::optional<std::string> data(const std::string& type) override;

private:
    struct Owned {
        ClipboardItem item;
        xcb_timestamp_t time;
    };
    // An INCR transfer to one requestor, continued each time it deletes the property.
    struct Transfer {
        xcb_window_t requestor;
        xcb_atom_t property;
        xcb_atom_t type;
        std::uint8_t format;
        std::string data;
        std::size_t sent = 0;
    };
    struct Property {
        xcb_atom_t type = XCB_ATOM_NONE;
        std::uint8_t format = 8;
        std::string data;
    };

    XcbClipboard(
        std::unique_ptr<XcbEventConnection> connection, std::uint8_t fixesEventBase, bool hasResources);

    void dispatch(const xcb_generic_event_t& event);
    void serve(const xcb_selection_request_event_t& request);
    std::optional<ClipboardRepresentation> answer(xcb_atom_t target, xcb_window_t requestor);
    void send(xcb_window_t requestor, xcb_atom_t property, const ClipboardRepresentation& representation);
    void continueTransfer(xcb_window_t requestor, xcb_atom_t property);
    ClipboardRequestor identify(xcb_window_t requestor);
    std::optional<std::int32_t> windowProcessID(xcb_window_t window);

    xcb_timestamp_t serverTime();
    xcb_window_t owner();
    void setOwner(xcb_window_t window);
    ClipboardRequestor ownRequestor() const;
    std::vector<xcb_atom_t> offeredTargets();
    std::optional<ClipboardRepresentation> convert(xcb_atom_t target);
    std::optional<Property> readProperty();
    std::optional<Property> receiveIncrementally();

    std::unique_ptr<XcbEventConnection> connection_;
    std::uint8_t fixesEventBase_;
    bool hasResources_;
    xcb_window_t window_;
    xcb_atom_t selection_;
    xcb_atom_t transferProperty_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::int64_t changeCount_ = 0;
    std::optional<Owned> owned_;
    std::vector<Transfer> transfers_;
    // Set when an owner stopped answering during the current read, so the rest of it is not waited for.
    bool ownerUnresponsive_ = false;
};

} // namespace tessary::platform
