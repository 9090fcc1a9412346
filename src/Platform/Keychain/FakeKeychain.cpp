#include "Platform/Keychain/FakeKeychain.h"

namespace tessary::platform {

std::optional<KeychainStatus> FakeKeychain::forcedAnswer(Operation operation)
{
    ++calls_[operation];
    if (auto answer = answers_.find(operation); answer != answers_.end()) {
        return answer->second;
    }
    return std::nullopt;
}

Keychain::ReadResult FakeKeychain::read(std::string_view account)
{
    std::lock_guard lock(mutex_);
    if (auto answer = forcedAnswer(Operation::read)) {
        return { *answer, std::nullopt };
    }
    auto found = items_.find(account);
    if (found == items_.end()) {
        return { KeychainStatus::itemNotFound, std::nullopt };
    }
    return { KeychainStatus::success, found->second };
}

KeychainStatus FakeKeychain::add(std::string_view account, std::string_view data)
{
    std::function<void(std::string_view)> hook;
    {
        std::lock_guard lock(mutex_);
        hook = beforeAdd_;
    }
    if (hook) {
        hook(account);
    }
    std::lock_guard lock(mutex_);
    if (auto answer = forcedAnswer(Operation::add)) {
        return *answer;
    }
    if (!items_.emplace(std::string(account), std::string(data)).second) {
        return KeychainStatus::duplicateItem;
    }
    return KeychainStatus::success;
}

KeychainStatus FakeKeychain::update(std::string_view account, std::string_view data)
{
    std::lock_guard lock(mutex_);
    if (auto answer = forcedAnswer(Operation::update)) {
        return *answer;
    }
    auto found = items_.find(account);
    if (found == items_.end()) {
        return KeychainStatus::itemNotFound;
    }
    found->second = std::string(data);
    return KeychainStatus::success;
}

KeychainStatus FakeKeychain::remove(std::string_view account)
{
    std::lock_guard lock(mutex_);
    if (auto answer = forcedAnswer(Operation::remove)) {
        return *answer;
    }
    auto found = items_.find(account);
    if (found == items_.end()) {
        return KeychainStatus::itemNotFound;
    }
    items_.erase(found);
    return KeychainStatus::success;
}

KeychainStatus FakeKeychain::lookup(std::string_view account)
{
    std::lock_guard lock(mutex_);
    if (auto answer = forcedAnswer(Operation::lookup)) {
        return *answer;
    }
    return items_.contains(account) ? KeychainStatus::success : KeychainStatus::itemNotFound;
}

void FakeKeychain::setItem(std::string_view account, std::string_view data)
{
    std::lock_guard lock(mutex_);
    items_.insert_or_assign(std::string(account), std::string(data));
}

void FakeKeychain::removeItem(std::string_view account)
{
    std::lock_guard lock(mutex_);
    if (auto found = items_.find(account); found != items_.end()) {
        items_.erase(found);
    }
}

std::optional<std::string> FakeKeychain::item(std::string_view account) const
{
    std::lock_guard lock(mutex_);
    if (auto found = items_.find(account); found != items_.end()) {
        return found->second;
    }
    return std::nullopt;
}

void FakeKeychain::setAnswer(Operation operation, std::optional<KeychainStatus> status)
{
    std::lock_guard lock(mutex_);
    if (status) {
        answers_[operation] = *status;
    } else {
        answers_.erase(operation);
    }
}

void FakeKeychain::setOutage(std::optional<KeychainStatus> status)
{
    for (auto operation :
        { Operation::read, Operation::add, Operation::update, Operation::remove, Operation::lookup }) {
        setAnswer(operation, status);
    }
}

void FakeKeychain::setBeforeAdd(std::function<void(std::string_view account)> hook)
{
    std::lock_guard lock(mutex_);
    beforeAdd_ = std::move(hook);
}

int FakeKeychain::calls(Operation operation) const
{
    std::lock_guard lock(mutex_);
    auto found = calls_.find(operation);
    return found == calls_.end() ? 0 : found->second;
}

} // namespace tessary::platform
