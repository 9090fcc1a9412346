#pragma once

#include <string>
#include <xcb/xcb.h>

namespace tessary::platform {

// One connection to the X display, closed when the object goes.
class XcbConnection {
public:
    // Connects to the named display (empty: $DISPLAY); throws SyntheticInputError (unavailable) on failure.
    explicit XcbConnection(const std::string& displayName);
    ~XcbConnection();

    XcbConnection(const XcbConnection&) = delete;
    XcbConnection& operator=(const XcbConnection&) = delete;

    xcb_connection_t* get() const { return connection_; }
    bool isBroken() const { return xcb_connection_has_error(connection_) != 0; }
    bool hasExtension(xcb_extension_t* extension) const;
    // Waits until the display has handled every request sent so far.
    void sync() const;

private:
    xcb_connection_t* connection_;
};

} // namespace tessary::platform
