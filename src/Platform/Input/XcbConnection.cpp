#include "Platform/Input/XcbConnection.h"

#include "Platform/Input/SyntheticInputError.h"

#include <cstdlib>

namespace tessary::platform {

XcbConnection::XcbConnection(const std::string& displayName)
    : connection_(xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), nullptr))
{
    if (isBroken()) {
        xcb_disconnect(connection_);
        throw SyntheticInputError(SyntheticInputError::Case::unavailable,
            "cannot connect to display " + (displayName.empty() ? std::string("$DISPLAY") : displayName));
    }
}

XcbConnection::~XcbConnection()
{
    xcb_disconnect(connection_);
}

bool XcbConnection::hasExtension(xcb_extension_t* extension) const
{
    const auto* data = xcb_get_extension_data(connection_, extension);
    return data != nullptr && data->present != 0;
}

void XcbConnection::sync() const
{
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

} // namespace tessary::platform
