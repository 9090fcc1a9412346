#include "Foundation/MemorySettingsStore.h"

namespace tessary {

std::optional<SettingValue> MemorySettingsStore::value(std::string_view key) const
{
    std::lock_guard lock(mutex_);
    auto found = values_.find(key);
    if (found == values_.end()) {
        return std::nullopt;
    }
    return found->second;
}

void MemorySettingsStore::setValue(std::string_view key, SettingValue value)
{
    std::lock_guard lock(mutex_);
    values_.insert_or_assign(std::string(key), std::move(value));
    changeLog_.emplace_back(key);
}

void MemorySettingsStore::remove(std::string_view key)
{
    std::lock_guard lock(mutex_);
    auto found = values_.find(key);
    if (found != values_.end()) {
        values_.erase(found);
    }
    changeLog_.emplace_back(key);
}

void MemorySettingsStore::removeAll()
{
    std::lock_guard lock(mutex_);
    for (const auto& [key, value] : values_) {
        changeLog_.push_back(key);
    }
    values_.clear();
}

std::vector<std::string> MemorySettingsStore::keys() const
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> result;
    for (const auto& [key, value] : values_) {
        result.push_back(key);
    }
    return result;
}

std::vector<std::string> MemorySettingsStore::changeLog() const
{
    std::lock_guard lock(mutex_);
    return changeLog_;
}

void MemorySettingsStore::clearChangeLog()
{
    std::lock_guard lock(mutex_);
    changeLog_.clear();
}

} // namespace tessary
