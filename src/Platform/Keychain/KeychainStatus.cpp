#include "Platform/Keychain/KeychainStatus.h"

namespace tessary::platform {

std::string_view keychainStatusName(KeychainStatus status)
{
    switch (status) {
    case KeychainStatus::success:
        return "success";
    case KeychainStatus::itemNotFound:
        return "item not found";
    case KeychainStatus::duplicateItem:
        return "duplicate item";
    case KeychainStatus::locked:
        return "keyring locked";
    case KeychainStatus::unavailable:
        return "Secret Service unavailable";
    case KeychainStatus::failed:
        return "keyring error";
    }
    return "keyring error";
}

} // namespace tessary::platform
