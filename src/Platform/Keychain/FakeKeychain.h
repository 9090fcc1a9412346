#pragma once

#include "Platform/Keychain/Keychain.h"

#include <functional>
#include <map>
#include <mutex>

namespace tessary::platform {

// An in-memory keychain for tests. Each operation can be made to answer a chosen status instead of acting,
// as a locked keyring or a missing Secret Service would, and every call is counted.
class FakeKeychain final : public Keychain {
public:
    enum class Operation { read, add, update, remove, lookup };

    ReadResult read(std::string_view account) override;
    KeychainStatus add(std::string_view account, std::string_view data) override;
    KeychainStatus update(std::string_view account, std::string_view data) override;
    KeychainStatus remove(std::string_view account) override;
    KeychainStatus lookup(std::string_view account) override;

    void setItem(std::string_view account, std::string_view data);
    void removeItem(std::string_view account);
    std::optional<std::string> item(std::string_view account) const;

    // From now on `operation` answers `status` without acting; none restores the normal behaviour.
    void setAnswer(Operation operation, std::optional<KeychainStatus> status);
    // Every operation answers `status`: a locked keyring or no Secret Service.
    void setOutage(std::optional<KeychainStatus> status);
    // Runs at the start of every add, before it looks for the item: a test adds a racing item here.
    void setBeforeAdd(std::function<void(std::string_view account)> hook);

    int calls(Operation operation) const;

private:
    std::optional<KeychainStatus> forcedAnswer(Operation operation);

    mutable std::mutex mutex_;
    std::map<std::string, std::string, std::less<>> items_;
    std::map<Operation, KeychainStatus> answers_;
    std::map<Operation, int> calls_;
    std::function<void(std::string_view)> beforeAdd_;
};

} // namespace tessary::platform
