// A separate X client that owns the CLIPBOARD with the content named on its command line, for tests:
//   tessary-clipboard-owner TYPE FILE [TYPE FILE ...]
// serves each TYPE with the bytes of its FILE (and TARGETS), prints "ready" once it owns the clipboard and
// exits when another client takes it. Data is sent in one piece, so files stay below 256 KiB.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace {

struct Offer {
    xcb_atom_t type;
    std::string data;
};

xcb_atom_t intern(xcb_connection_t* connection, const std::string& name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr);
    xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

void answer(xcb_connection_t* connection, const xcb_selection_request_event_t& request, xcb_atom_t targets,
    const std::vector<Offer>& offers)
{
    xcb_selection_notify_event_t reply {};
    reply.response_type = XCB_SELECTION_NOTIFY;
    reply.time = request.time;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.property = XCB_ATOM_NONE;
    const xcb_atom_t property = request.property == XCB_ATOM_NONE ? request.target : request.property;
    if (request.target == targets) {
        std::vector<xcb_atom_t> atoms { targets };
        for (const Offer& offer : offers) {
            atoms.push_back(offer.type);
        }
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32,
            static_cast<std::uint32_t>(atoms.size()), atoms.data());
        reply.property = property;
    }
    for (const Offer& offer : offers) {
        if (offer.type == request.target) {
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property, offer.type, 8,
                static_cast<std::uint32_t>(offer.data.size()), offer.data.data());
            reply.property = property;
        }
    }
    xcb_send_event(
        connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&reply));
    xcb_flush(connection);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: %s TYPE FILE [TYPE FILE ...]\n", argv[0]);
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        std::fprintf(stderr, "cannot connect to the X server\n");
        return 1;
    }
    std::vector<Offer> offers;
    for (int index = 1; index + 1 < argc; index += 2) {
        std::ifstream file(argv[index + 1], std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "cannot read %s\n", argv[index + 1]);
            return 1;
        }
        offers.push_back({ intern(connection, argv[index]),
            std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()) });
    }
    const xcb_atom_t clipboard = intern(connection, "CLIPBOARD");
    const xcb_atom_t targets = intern(connection, "TARGETS");
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
        XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(connection, window, clipboard, XCB_CURRENT_TIME);
    xcb_get_selection_owner_reply_t* owner
        = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, clipboard), nullptr);
    const bool owns = owner != nullptr && owner->owner == window;
    std::free(owner);
    if (!owns) {
        std::fprintf(stderr, "cannot take the clipboard\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const std::uint8_t code = event->response_type & 0x7f;
        if (code == XCB_SELECTION_REQUEST) {
            answer(connection, *reinterpret_cast<xcb_selection_request_event_t*>(event), targets, offers);
        }
        std::free(event);
        if (code == XCB_SELECTION_CLEAR) {
            break;
        }
    }
    xcb_disconnect(connection);
    return 0;
}
