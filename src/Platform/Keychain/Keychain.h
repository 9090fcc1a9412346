#pragma once

#include "Platform/Keychain/KeychainStatus.h"

#include <optional>
#include <string>
#include <string_view>

namespace tessary::platform {

// Secret items of one keychain service, told apart by their account. Every operation is synchronous and
// may be called from any thread.
class Keychain {
public:
    struct ReadResult {
        KeychainStatus status;
        // The item's bytes; present only with success.
        std::optional<std::string> data;
    };

    virtual ~Keychain() = default;

    // The item's value: success with the bytes, or itemNotFound, locked, unavailable, failed.
    virtual ReadResult read(std::string_view account) = 0;
    // Adds the item only when none exists: success, or duplicateItem when one exists (also when another
    // writer added one at the same time), or an error.
    virtual KeychainStatus add(std::string_view account, std::string_view data) = 0;
    // Replaces the value of an existing item, leaving its other attributes: success or itemNotFound.
    virtual KeychainStatus update(std::string_view account, std::string_view data) = 0;
    // Deletes the item: success, or itemNotFound when there was none.
    virtual KeychainStatus remove(std::string_view account) = 0;
    // Whether the item exists, without reading its value: success or itemNotFound.
    virtual KeychainStatus lookup(std::string_view account) = 0;
};

} // namespace tessary::platform
