#include "Shell/NotificationPermissionRequester.h"

#include "Foundation/Logger.h"

#include <exception>

namespace tessary {

using platform::NotificationAuthorization;

NotificationPermissionRequester::NotificationPermissionRequester(
    SettingsStore& defaults, AuthorizationAction authorization, RequestAction request)
    : defaults_(defaults)
    , authorization_(std::move(authorization))
    , request_(std::move(request))
{
}

NotificationPermissionRequester::NotificationPermissionRequester(
    SettingsStore& defaults, platform::NotificationCenter& center)
    : NotificationPermissionRequester(
        defaults, [&center] { return center.authorization(); },
        [&center] { return center.requestAuthorization(); })
{
}

Async<void> NotificationPermissionRequester::onboardingCompleted()
{
    if (inFlight_ || defaults_.boolean(promptHandledKey).value_or(false)) {
        co_return;
    }
    inFlight_ = true;
    struct InFlightReset {
        bool& flag;
        ~InFlightReset() { flag = false; }
    } reset { inFlight_ };

    if (co_await authorization_() != NotificationAuthorization::notDetermined) {
        co_return;
    }
    auto noticesEnabled = defaults_.boolean(noticesEnabledKey);
    if (noticesEnabled && !*noticesEnabled) {
        co_return;
    }
    defaults_.set(promptHandledKey, true);
    bool granted = false;
    try {
        granted = co_await request_();
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& error) {
        Logger("wordmere", "notices").notice("notification permission request failed: {}", error.what());
        co_return;
    }
    defaults_.set(noticesEnabledKey, granted);
}

} // namespace tessary
