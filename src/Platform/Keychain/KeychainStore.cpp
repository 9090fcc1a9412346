#include "Platform/Keychain/KeychainStore.h"

#include "Foundation/BuildInfo.h"
#include "Foundation/Logger.h"
#include "Platform/Crypto/SecureRandom.h"
#include "Platform/Keychain/KeychainLog.h"

#include <unicode/ustring.h>

#include <openssl/crypto.h>

namespace tessary::platform {

namespace {

bool isUTF8(std::string_view text)
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, text.data(), int32_t(text.size()), &status);
    return status == U_BUFFER_OVERFLOW_ERROR || status == U_STRING_NOT_TERMINATED_WARNING
        || U_SUCCESS(status);
}

// The bytes of a read that found an item of exactly the key's length; an item of another length is kept.
std::optional<std::string> keyBytes(const Keychain::ReadResult& result)
{
    if (!result.data) {
        return std::nullopt;
    }
    if (result.data->size() != SymmetricKey::size) {
        keychainLog().error("keychain data key item has {} bytes instead of {}; leaving it in place",
            result.data->size(), SymmetricKey::size);
        return std::nullopt;
    }
    return result.data;
}

void wipe(std::string& bytes)
{
    OPENSSL_cleanse(bytes.data(), bytes.size());
}

} // namespace

std::string KeychainStore::keychainService()
{
    return BuildInfo::compiled().applicationID;
}

KeychainStore::KeychainStore(Keychain& keychain, SettingsStore& defaults)
    : keychain_(keychain)
    , defaults_(defaults)
{
}

std::optional<SymmetricKey> KeychainStore::localDataEncryptionKey()
{
    std::lock_guard lock(keyMutex_);
    if (localDataKey_) {
        return localDataKey_;
    }
    auto bytes = resolveLocalDataKey([this] { return keychain_.read(dataKeyAccount); },
        [this](const std::string& bytes) { return keychain_.add(dataKeyAccount, bytes); },
        [] { return SecureRandom::bytes(SymmetricKey::size); });
    if (bytes) {
        localDataKey_ = SymmetricKey::fromBytes(*bytes);
        wipe(*bytes);
    }
    return localDataKey_;
}

std::optional<std::string> KeychainStore::resolveLocalDataKey(
    const ReadOperation& read, const CreateOperation& create, const RandomOperation& random)
{
    auto first = read();
    if (first.status == KeychainStatus::success) {
        return keyBytes(first);
    }
    if (first.status != KeychainStatus::itemNotFound) {
        return std::nullopt;
    }
    auto made = random();
    if (!made || made->size() != SymmetricKey::size) {
        return std::nullopt;
    }
    auto added = create(*made);
    if (added == KeychainStatus::success) {
        return made;
    }
    wipe(*made);
    if (added != KeychainStatus::duplicateItem) {
        return std::nullopt;
    }
    auto again = read();
    return again.status == KeychainStatus::success ? keyBytes(again) : std::nullopt;
}

KeychainStatus KeychainStore::upsert(std::string_view data, std::string_view account)
{
    auto updated = keychain_.update(account, data);
    if (updated == KeychainStatus::success) {
        return updated;
    }
    if (updated == KeychainStatus::itemNotFound) {
        auto added = keychain_.add(account, data);
        if (added != KeychainStatus::duplicateItem) {
            return added;
        }
    }
    keychain_.remove(account);
    return keychain_.add(account, data);
}

std::optional<std::string> KeychainStore::deviceID() const
{
    auto stored = keychain_.read(deviceIDAccount);
    if (stored.status == KeychainStatus::success && stored.data && isUTF8(*stored.data)) {
        return stored.data;
    }
    if (auto mirrored = defaults_.string(deviceIDDefaultsKey)) {
        return mirrored;
    }
    std::lock_guard lock(deviceMutex_);
    return deviceMemory_;
}

void KeychainStore::setDeviceID(const std::optional<std::string>& identifier)
{
    if (!identifier) {
        keychain_.remove(deviceIDAccount);
        forgetDeviceID();
        return;
    }
    auto status = upsert(*identifier, deviceIDAccount);
    {
        std::lock_guard lock(deviceMutex_);
        if (status == KeychainStatus::success) {
            deviceMemory_.reset();
        } else {
            deviceMemory_ = identifier;
        }
    }
    if (status == KeychainStatus::success) {
        keychainLog().info("keychain store ok (device-id)");
    } else {
        keychainLog().error("keychain store failed (status {}); holding device id in memory for this run",
            std::int32_t(status));
    }
    defaults_.set(deviceIDDefaultsKey, *identifier);
}

void KeychainStore::forgetDeviceID()
{
    {
        std::lock_guard lock(deviceMutex_);
        deviceMemory_.reset();
    }
    defaults_.remove(deviceIDDefaultsKey);
}

bool KeychainStore::deleteLocalProfileCredentials()
{
    keychain_.remove(deviceIDAccount);
    forgetDeviceID();

    auto keyDeleted = keychain_.remove(dataKeyAccount);
    {
        std::lock_guard lock(keyMutex_);
        localDataKey_.reset();
    }
    bool keyGone = isGone(keyDeleted, dataKeyAccount);
    bool deviceGone = isGone(keychain_.remove(deviceIDAccount), deviceIDAccount);
    return keyGone && deviceGone;
}

bool KeychainStore::isGone(KeychainStatus deleteStatus, std::string_view account)
{
    bool deleted = deleteStatus == KeychainStatus::success || deleteStatus == KeychainStatus::itemNotFound;
    return deleted && keychain_.lookup(account) == KeychainStatus::itemNotFound;
}

} // namespace tessary::platform
