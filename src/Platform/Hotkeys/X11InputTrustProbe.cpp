#include "Platform/Hotkeys/X11InputTrustProbe.h"

#include "Platform/Input/SyntheticInputError.h"
#include "Platform/Input/XcbConnection.h"

#include <cstdlib>
#include <memory>
#include <utility>
#include <xcb/xinput.h>
#include <xcb/xtest.h>

namespace tessary::platform {
namespace {

struct X11TrustReplyDeleter {
    void operator()(void* reply) const { std::free(reply); }
};

bool hasXInput22(const XcbConnection& connection)
{
    if (!connection.hasExtension(&xcb_input_id))
        return false;
    auto* c = connection.get();
    std::unique_ptr<xcb_input_xi_query_version_reply_t, X11TrustReplyDeleter> version(
        xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
    return version
        && (version->major_version > 2 || (version->major_version == 2 && version->minor_version >= 2));
}

} // namespace

X11InputTrustProbe::X11InputTrustProbe(AccessibilityClient& accessibility, std::string displayName)
    : accessibility_(accessibility)
    , displayName_(std::move(displayName))
{
}

bool X11InputTrustProbe::isTrusted()
{
    return displayOffersInput() && accessibility_.isTrusted();
}

bool X11InputTrustProbe::displayOffersInput() const
{
    try {
        XcbConnection connection(displayName_);
        return connection.hasExtension(&xcb_test_id) && hasXInput22(connection);
    } catch (const SyntheticInputError&) {
        return false;
    }
}

} // namespace tessary::platform
