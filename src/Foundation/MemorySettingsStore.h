#pragma once

#include "Foundation/SettingsStore.h"

#include <map>
#include <mutex>

namespace tessary {

// Settings held in memory only, for tests. Counts every change so tests can see what was written.
class MemorySettingsStore : public SettingsStore {
public:
    std::optional<SettingValue> value(std::string_view key) const override;
    void setValue(std::string_view key, SettingValue value) override;
    void remove(std::string_view key) override;
    void removeAll() override;
    std::vector<std::string> keys() const override;

    // Keys set or removed since construction or the last clearChangeLog(), in order of change.
    std::vector<std::string> changeLog() const;
    void clearChangeLog();

protected:
    mutable std::mutex mutex_;
    std::map<std::string, SettingValue, std::less<>> values_;
    std::vector<std::string> changeLog_;
};

} // namespace tessary
