#pragma once

#include "Data/JSONFileStore.h"
#include "Foundation/MemorySettingsStore.h"
#include "Platform/Keychain/FakeKeychain.h"
#include "Platform/Keychain/KeychainStore.h"
#include "support/TemporaryFolder.h"

#include <filesystem>
#include <memory>
#include <string>

namespace tessary::testing {

// A data folder of one test with a file store that seals it under the key of an in-memory keychain, as one
// run of the application sees them. newRun() makes the file store of a later run over the same keychain.
class TestStoreFiles {
public:
    explicit TestStoreFiles(const std::string& prefix = "tessary-stores")
        : folder_(prefix)
    {
    }

    const std::filesystem::path& dataFolder() const { return dataFolder_; }
    JSONFileStore& files() { return *files_; }
    platform::FakeKeychain& keychain() { return keychain_; }

    // A file store with nothing cached, as the next launch has.
    JSONFileStore& newRun()
    {
        keys_ = std::make_unique<platform::KeychainStore>(keychain_, defaults_);
        files_ = std::make_unique<JSONFileStore>(*keys_, std::vector { dataFolder_ });
        return *files_;
    }

private:
    TemporaryFolder folder_;
    std::filesystem::path dataFolder_ = folder_.path() / "wordmere";
    platform::FakeKeychain keychain_;
    MemorySettingsStore defaults_;
    std::unique_ptr<platform::KeychainStore> keys_
        = std::make_unique<platform::KeychainStore>(keychain_, defaults_);
    std::unique_ptr<JSONFileStore> files_
        = std::make_unique<JSONFileStore>(*keys_, std::vector { dataFolder_ });
};

} // namespace tessary::testing
