#include "Platform/Input/WaylandVirtualKeyboard.h"

#include "Platform/Input/SyntheticInputError.h"
#include "Platform/Input/VirtualKeyboardSession.h"

#include <utility>
#include <virtual-keyboard-unstable-v1-client-protocol.h>

namespace tessary::platform {

std::unique_ptr<WaylandVirtualKeyboard> WaylandVirtualKeyboard::open(
    const std::string& display, const Clock& clock)
{
    auto connection = WaylandConnection::open(display);
    if (!connection || connection->seat() == nullptr) {
        return nullptr;
    }
    auto* manager
        = connection->bind<zwp_virtual_keyboard_manager_v1>(zwp_virtual_keyboard_manager_v1_interface, 1);
    if (manager == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<WaylandVirtualKeyboard>(
        new WaylandVirtualKeyboard(std::move(connection), manager, clock));
}

WaylandVirtualKeyboard::WaylandVirtualKeyboard(std::unique_ptr<WaylandConnection> connection,
    zwp_virtual_keyboard_manager_v1* manager, const Clock& clock)
    : connection_(std::move(connection))
    , manager_(manager)
    , clock_(clock)
{
}

WaylandVirtualKeyboard::~WaylandVirtualKeyboard()
{
    zwp_virtual_keyboard_manager_v1_destroy(manager_);
    connection_->flush();
}

bool WaylandVirtualKeyboard::isAvailable()
{
    return !connection_->failed();
}

std::unique_ptr<SyntheticKeySession> WaylandVirtualKeyboard::openSession()
{
    if (connection_->failed()) {
        throw SyntheticInputError(SyntheticInputError::Case::unavailable, "the compositor connection broke");
    }
    return std::make_unique<VirtualKeyboardSession>(*connection_, manager_, clock_);
}

} // namespace tessary::platform
