#pragma once

#include "Foundation/Logger.h"
#include "Foundation/MemorySettingsStore.h"

#include <filesystem>

namespace tessary {

// The user-defaults domain backed by an INI file (by default $XDG_CONFIG_HOME/tessary/defaults.ini).
// Each line of the [defaults] section is `key=<JSON value>`, so every value keeps its type. The file is
// rewritten atomically after every change, or once at the end of a Batch. A file that cannot be read is
// moved aside as `<name>.damaged-<time>` and the store starts empty.
class IniSettingsStore final : public MemorySettingsStore {
public:
    explicit IniSettingsStore(std::filesystem::path file);

    void setValue(std::string_view key, SettingValue value) override;
    void remove(std::string_view key) override;
    void removeAll() override;

    const std::filesystem::path& file() const { return file_; }

protected:
    void beginBatch() override;
    void endBatch() override;

private:
    void load();
    void saveIfNotBatched();
    void save();

    std::filesystem::path file_;
    int batchDepth_ = 0;
    bool dirty_ = false;
    Logger log_ { "tessary", "settings" };
};

} // namespace tessary
