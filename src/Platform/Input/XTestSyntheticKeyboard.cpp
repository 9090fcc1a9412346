#include "Platform/Input/XTestSyntheticKeyboard.h"

#include "Platform/Input/CountedKeySession.h"
#include "Platform/Input/SyntheticInputError.h"
#include "Platform/Input/XTestKeySession.h"
#include "Platform/Input/XcbConnection.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <xcb/xinput.h>
#include <xcb/xtest.h>

namespace tessary::platform {

namespace {

struct FreeDeleter {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply> using ReplyPointer = std::unique_ptr<Reply, FreeDeleter>;

std::optional<xcb_atom_t> existingAtom(xcb_connection_t* connection, const char* name)
{
    ReplyPointer<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection,
        xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    if (!reply || reply->atom == XCB_ATOM_NONE) {
        return std::nullopt;
    }
    return reply->atom;
}

bool hasProperty(xcb_connection_t* connection, xcb_input_device_id_t device, xcb_atom_t property)
{
    ReplyPointer<xcb_input_xi_list_properties_reply_t> reply(xcb_input_xi_list_properties_reply(
        connection, xcb_input_xi_list_properties(connection, device), nullptr));
    if (!reply) {
        return false;
    }
    const auto* properties = xcb_input_xi_list_properties_properties(reply.get());
    const int count = xcb_input_xi_list_properties_properties_length(reply.get());
    for (int index = 0; index < count; ++index) {
        if (properties[index] == property) {
            return true;
        }
    }
    return false;
}

} // namespace

XTestSyntheticKeyboard::XTestSyntheticKeyboard(std::string displayName, const Clock& clock)
    : displayName_(std::move(displayName))
    , sessionCount_(std::make_shared<SyntheticSessionCount>(clock))
{
}

bool XTestSyntheticKeyboard::isAvailable()
{
    try {
        XcbConnection connection(displayName_);
        return connection.hasExtension(&xcb_test_id);
    } catch (const SyntheticInputError&) {
        return false;
    }
}

std::unique_ptr<SyntheticKeySession> XTestSyntheticKeyboard::openSession()
{
    return std::make_unique<CountedKeySession>(
        sessionCount_, std::make_unique<XTestKeySession>(displayName_));
}

std::optional<int> XTestSyntheticKeyboard::eventSourceDevice()
{
    try {
        XcbConnection connection(displayName_);
        auto* c = connection.get();
        if (!connection.hasExtension(&xcb_input_id)) {
            return std::nullopt;
        }
        ReplyPointer<xcb_input_xi_query_version_reply_t> version(
            xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 0), nullptr));
        auto marker = existingAtom(c, "XTEST Device");
        if (!version || version->major_version < 2 || !marker) {
            return std::nullopt;
        }
        ReplyPointer<xcb_input_xi_query_device_reply_t> devices(
            xcb_input_xi_query_device_reply(c, xcb_input_xi_query_device(c, XCB_INPUT_DEVICE_ALL), nullptr));
        if (!devices) {
            return std::nullopt;
        }
        for (auto it = xcb_input_xi_query_device_infos_iterator(devices.get()); it.rem > 0;
             xcb_input_xi_device_info_next(&it)) {
            if (it.data->type == XCB_INPUT_DEVICE_TYPE_SLAVE_KEYBOARD
                && hasProperty(c, it.data->deviceid, *marker)) {
                return it.data->deviceid;
            }
        }
        return std::nullopt;
    } catch (const SyntheticInputError&) {
        return std::nullopt;
    }
}

} // namespace tessary::platform
