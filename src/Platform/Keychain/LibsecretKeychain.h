#pragma once

#include "Platform/Keychain/Keychain.h"

#include <mutex>
#include <string>

namespace tessary::platform {

// Items of one keychain service in the desktop's Secret Service (GNOME Keyring, KWallet, KeePassXC)
// through libsecret, on the session bus. Each item carries the attributes "service" and "account" and lives
// in the default collection. Every call opens its own connection to the service, so a keyring started or
// unlocked later is found; with no bus or no service the answer is `unavailable`. A locked item is
// unlocked through the keyring's own prompt; when it stays locked the answer is `locked`.
class LibsecretKeychain final : public Keychain {
public:
    explicit LibsecretKeychain(std::string service);

    ReadResult read(std::string_view account) override;
    // libsecret replaces an item on store, so this looks first, stores, and reads the item back: a value
    // other than its own means another writer stored at the same time (duplicateItem).
    KeychainStatus add(std::string_view account, std::string_view data) override;
    KeychainStatus update(std::string_view account, std::string_view data) override;
    KeychainStatus remove(std::string_view account) override;
    KeychainStatus lookup(std::string_view account) override;

private:
    std::string service_;
    // libsecret's synchronous calls each run a loop of their own; one at a time keeps them apart.
    std::mutex mutex_;
};

} // namespace tessary::platform
