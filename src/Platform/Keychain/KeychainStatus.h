#pragma once

#include <cstdint>
#include <string_view>

namespace tessary::platform {

// The outcome of one keychain operation. The numbers are what log lines show.
enum class KeychainStatus : std::int32_t {
    success = 0,
    itemNotFound = -25300,
    duplicateItem = -25299,
    locked = -25308, // the keyring is locked and was not unlocked
    unavailable = -25291, // no session bus, or nothing serves the Secret Service on it
    failed = -1, // any other error of the keyring
};

std::string_view keychainStatusName(KeychainStatus status);

} // namespace tessary::platform
