#pragma once

#include "Platform/Compositor/Compositor.h"

#include <QAbstractNativeEventFilter>

#include <memory>
#include <xcb/xcb.h>

namespace tessary::platform {

// The compositor of the application's X screen: the owner of the _NET_WM_CM_S<n> selection, followed
// through XFixes selection events on Qt's own connection.
class XcbCompositor final : public Compositor, private QAbstractNativeEventFilter {
    Q_OBJECT

public:
    // Empty when the application does not run on xcb or the server lacks XFixes.
    static std::unique_ptr<XcbCompositor> open(QObject* parent = nullptr);
    ~XcbCompositor() override;

    bool isActive() const override { return active_; }

private:
    XcbCompositor(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t selection,
        std::uint8_t fixesEventBase, QObject* parent);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    void follow(bool active);

    xcb_connection_t* connection_;
    xcb_atom_t selection_;
    std::uint8_t fixesEventBase_;
    bool active_ = false;
};

} // namespace tessary::platform
