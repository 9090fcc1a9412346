#include "Platform/Keychain/LibsecretKeychain.h"

#include "Foundation/Logger.h"
#include "Platform/Keychain/KeychainLog.h"

#include <fmt/format.h>

#include <libsecret/secret.h>
#include <memory>

namespace tessary::platform {

namespace {

const SecretSchema* itemSchema()
{
    static const SecretSchema schema = {
        "app.tessary.KeychainItem",
        SECRET_SCHEMA_DONT_MATCH_NAME,
        {
            { "service", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { "account", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING },
        },
    };
    return &schema;
}

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
struct HashTableUnref {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
struct ValueUnref {
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};
struct ItemListFree {
    void operator()(GList* list) const { g_list_free_full(list, g_object_unref); }
};

using Error = std::unique_ptr<GError, ErrorFree>;
using Attributes = std::unique_ptr<GHashTable, HashTableUnref>;
using Value = std::unique_ptr<SecretValue, ValueUnref>;
using ItemList = std::unique_ptr<GList, ItemListFree>;

// What a failed call means for the caller.
KeychainStatus statusOf(const GError* error)
{
    if (error->domain == SECRET_ERROR && error->code == SECRET_ERROR_IS_LOCKED) {
        return KeychainStatus::locked;
    }
    if (error->domain == G_IO_ERROR && error->code == G_IO_ERROR_CANCELLED) {
        return KeychainStatus::locked;
    }
    if (error->domain == G_DBUS_ERROR) {
        switch (error->code) {
        case G_DBUS_ERROR_SERVICE_UNKNOWN:
        case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
        case G_DBUS_ERROR_NO_SERVER:
        case G_DBUS_ERROR_DISCONNECTED:
        case G_DBUS_ERROR_NO_REPLY:
        case G_DBUS_ERROR_SPAWN_FAILED:
        case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
            return KeychainStatus::unavailable;
        default:
            break;
        }
    }
    if (error->domain == G_IO_ERROR && error->code == G_IO_ERROR_CLOSED) {
        return KeychainStatus::unavailable;
    }
    return KeychainStatus::failed;
}

KeychainStatus report(std::string_view what, Error error)
{
    auto status = statusOf(error.get());
    keychainLog().notice("keychain: {} failed ({}): {}", what, keychainStatusName(status), error->message);
    return status;
}

Attributes attributesOf(const std::string& service, std::string_view account)
{
    std::string accountText(account);
    return Attributes(secret_attributes_build(
        itemSchema(), "service", service.c_str(), "account", accountText.c_str(), nullptr));
}

Value valueOf(std::string_view data)
{
    return Value(secret_value_new(data.data(), gssize(data.size()), "application/octet-stream"));
}

// A connection to the Secret Service for the length of one operation.
class ServiceSession {
public:
    KeychainStatus open()
    {
        GError* error = nullptr;
        bus_.reset(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
        if (!bus_) {
            report("connecting to the session bus", Error(error));
            return KeychainStatus::unavailable;
        }
        // The process outlives a session bus that goes away; the next call then answers `unavailable`.
        g_dbus_connection_set_exit_on_close(static_cast<GDBusConnection*>(bus_.get()), FALSE);
        service_.reset(secret_service_open_sync(
            SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION, nullptr, &error));
        if (!service_) {
            report("opening the Secret Service", Error(error));
            return KeychainStatus::unavailable;
        }
        return KeychainStatus::success;
    }

    SecretService* service() const { return static_cast<SecretService*>(service_.get()); }

private:
    std::unique_ptr<void, ObjectUnref> bus_;
    std::unique_ptr<void, ObjectUnref> service_;
};

struct SearchResult {
    KeychainStatus status;
    ItemList items;
    bool anyLocked = false;
};

SearchResult search(ServiceSession& session, GHashTable* attributes, int flags)
{
    GError* error = nullptr;
    ItemList items(secret_service_search_sync(
        session.service(), itemSchema(), attributes, SecretSearchFlags(flags), nullptr, &error));
    if (error != nullptr) {
        return { report("searching the keyring", Error(error)), nullptr };
    }
    if (!items) {
        return { KeychainStatus::itemNotFound, nullptr };
    }
    SearchResult result { KeychainStatus::success, std::move(items) };
    for (GList* entry = result.items.get(); entry != nullptr; entry = entry->next) {
        result.anyLocked = result.anyLocked || secret_item_get_locked(SECRET_ITEM(entry->data));
    }
    return result;
}

// The value of the first unlocked item, loading it when the search did not.
Keychain::ReadResult readFirst(ServiceSession& session, GHashTable* attributes)
{
    auto found
        = search(session, attributes, SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS);
    if (found.status != KeychainStatus::success) {
        return { found.status, std::nullopt };
    }
    for (GList* entry = found.items.get(); entry != nullptr; entry = entry->next) {
        auto* item = SECRET_ITEM(entry->data);
        if (secret_item_get_locked(item)) {
            continue;
        }
        Value value(secret_item_get_secret(item));
        if (!value) {
            GError* error = nullptr;
            if (!secret_item_load_secret_sync(item, nullptr, &error)) {
                return { report("reading a keyring item", Error(error)), std::nullopt };
            }
            value.reset(secret_item_get_secret(item));
        }
        if (!value) {
            return { KeychainStatus::failed, std::nullopt };
        }
        gsize length = 0;
        const gchar* bytes = secret_value_get(value.get(), &length);
        return { KeychainStatus::success, std::string(bytes, length) };
    }
    return { KeychainStatus::locked, std::nullopt };
}

// Applies `change` to every item of the account, once all of them are unlocked; stops at the first failure.
template <typename Change>
KeychainStatus changeEveryItem(
    const std::string& service, std::string_view account, std::string_view what, Change change)
{
    ServiceSession session;
    if (auto opened = session.open(); opened != KeychainStatus::success) {
        return opened;
    }
    auto found
        = search(session, attributesOf(service, account).get(), SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK);
    if (found.status != KeychainStatus::success) {
        return found.status;
    }
    if (found.anyLocked) {
        return KeychainStatus::locked;
    }
    for (GList* entry = found.items.get(); entry != nullptr; entry = entry->next) {
        GError* error = nullptr;
        if (!change(SECRET_ITEM(entry->data), &error)) {
            return report(what, Error(error));
        }
    }
    return KeychainStatus::success;
}

} // namespace

LibsecretKeychain::LibsecretKeychain(std::string service)
    : service_(std::move(service))
{
}

Keychain::ReadResult LibsecretKeychain::read(std::string_view account)
{
    std::lock_guard lock(mutex_);
    ServiceSession session;
    if (auto opened = session.open(); opened != KeychainStatus::success) {
        return { opened, std::nullopt };
    }
    return readFirst(session, attributesOf(service_, account).get());
}

KeychainStatus LibsecretKeychain::add(std::string_view account, std::string_view data)
{
    std::lock_guard lock(mutex_);
    ServiceSession session;
    if (auto opened = session.open(); opened != KeychainStatus::success) {
        return opened;
    }
    auto attributes = attributesOf(service_, account);
    auto existing = search(session, attributes.get(), SECRET_SEARCH_ALL);
    if (existing.status != KeychainStatus::itemNotFound) {
        return existing.status == KeychainStatus::success ? KeychainStatus::duplicateItem : existing.status;
    }
    GError* error = nullptr;
    auto label = fmt::format("{} ({})", service_, account);
    if (!secret_service_store_sync(session.service(), itemSchema(), attributes.get(),
            SECRET_COLLECTION_DEFAULT, label.c_str(), valueOf(data).get(), nullptr, &error)) {
        return report("storing a keyring item", Error(error));
    }
    auto stored = readFirst(session, attributes.get());
    if (stored.status != KeychainStatus::success) {
        return stored.status;
    }
    return stored.data == data ? KeychainStatus::success : KeychainStatus::duplicateItem;
}

KeychainStatus LibsecretKeychain::update(std::string_view account, std::string_view data)
{
    std::lock_guard lock(mutex_);
    auto value = valueOf(data);
    return changeEveryItem(
        service_, account, "updating a keyring item", [&](SecretItem* item, GError** error) {
            return secret_item_set_secret_sync(item, value.get(), nullptr, error);
        });
}

KeychainStatus LibsecretKeychain::remove(std::string_view account)
{
    std::lock_guard lock(mutex_);
    return changeEveryItem(service_, account, "deleting a keyring item",
        [](SecretItem* item, GError** error) { return secret_item_delete_sync(item, nullptr, error); });
}

KeychainStatus LibsecretKeychain::lookup(std::string_view account)
{
    std::lock_guard lock(mutex_);
    ServiceSession session;
    if (auto opened = session.open(); opened != KeychainStatus::success) {
        return opened;
    }
    return search(session, attributesOf(service_, account).get(), SECRET_SEARCH_ALL).status;
}

} // namespace tessary::platform
