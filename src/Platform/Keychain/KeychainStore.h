#pragma once

#include "Foundation/SettingsStore.h"
#include "Platform/Crypto/SymmetricKey.h"
#include "Platform/Keychain/Keychain.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace tessary::platform {

// The two values of the application kept in the keychain: the 32-byte key that seals the local data files,
// and the device identifier of the maker-service client, mirrored into user defaults. The application
// makes one store and shares it; every operation may be called from any thread.
class KeychainStore {
public:
    static constexpr std::string_view dataKeyAccount = "local-data-key-v1";
    static constexpr std::string_view deviceIDAccount = "device-id";
    static constexpr std::string_view deviceIDDefaultsKey = "wm.deviceID";

    using ReadOperation = std::function<Keychain::ReadResult()>;
    using CreateOperation = std::function<KeychainStatus(const std::string& bytes)>;
    using RandomOperation = std::function<std::optional<std::string>()>;

    // The keychain service of both items: the application identifier ("app.wordmere.Wordmere").
    static std::string keychainService();

    KeychainStore(Keychain& keychain, SettingsStore& defaults);

    // The data key, read from the keychain or made and stored there at first need, then kept for the run.
    // None when no 32-byte key can be read or made; the next call asks the keychain again.
    std::optional<SymmetricKey> localDataEncryptionKey();

    // The key rule: reads the item; makes and adds a random key only when there is none; takes the other
    // writer's key when the add finds a duplicate. An item of the wrong length is left in place.
    static std::optional<std::string> resolveLocalDataKey(
        const ReadOperation& read, const CreateOperation& create, const RandomOperation& random);

    // Replaces the item's value or creates the item.
    KeychainStatus upsert(std::string_view data, std::string_view account);

    // The keychain item, else the user-defaults mirror, else the value held for this run.
    std::optional<std::string> deviceID() const;
    // Stores the identifier in the keychain (or, when it refuses, in memory for this run) and in user
    // defaults; none deletes it everywhere.
    void setDeviceID(const std::optional<std::string>& identifier);

    // Deletes both items and the user-defaults mirror, and forgets the cached key; true when no item of
    // this store is left in the keychain.
    bool deleteLocalProfileCredentials();

private:
    void forgetDeviceID();
    bool isGone(KeychainStatus deleteStatus, std::string_view account);

    Keychain& keychain_;
    SettingsStore& defaults_;

    std::mutex keyMutex_;
    std::optional<SymmetricKey> localDataKey_;

    mutable std::mutex deviceMutex_;
    std::optional<std::string> deviceMemory_;
};

} // namespace tessary::platform
