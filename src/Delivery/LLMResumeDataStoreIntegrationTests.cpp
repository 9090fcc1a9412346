#include "Data/JSONFileStore.h"
#include "Delivery/LLMResumeDataStore.h"
#include "Foundation/AtomicFile.h"
#include "Foundation/MemorySettingsStore.h"
#include "Platform/Keychain/FakeKeychain.h"
#include "Platform/Keychain/KeychainStore.h"
#include "Platform/Keychain/LibsecretKeychain.h"
#include "Platform/Keychain/TestKeyringSession.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace tessary {
namespace {

namespace fs = std::filesystem;

// The .resume files of the folder with their bytes; the file store's own backups beside them are not the
// store's.
std::map<std::string, std::string> resumeFilesIn(const fs::path& folder)
{
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".resume") {
            found[entry.path().filename().string()] = AtomicFile::read(entry.path()).value_or("");
        }
    }
    return found;
}

// A start with no Secret Service at all: the sealed resume files of the last run stay for a later start.
TEST(LLMResumeDataStoreWithoutAKeyring, SealedFilesSurviveALoadAndASweep)
{
    testing::TemporaryFolder folder;
    LLMResumeDataStore::Identity current { "qwen4b", "2", "abc", "tiers/qwen4b-2.tar.gz" };
    LLMResumeDataStore::Identity older { "qwen4b", "1", "def", "tiers/qwen4b-1.tar.gz" };
    // The keyring of the earlier run, which holds the data key again at the end.
    platform::FakeKeychain earlierKeychain;
    MemorySettingsStore earlierDefaults;
    platform::KeychainStore earlierKeys(earlierKeychain, earlierDefaults);
    {
        JSONFileStore files(earlierKeys, { folder.path() });
        LLMResumeDataStore earlierRun { folder.path(), &files };
        earlierRun.save(current, "now");
        earlierRun.save(older, "old");
    }
    auto before = resumeFilesIn(folder.path());
    ASSERT_EQ(before.size(), 2u);
    for (const auto& [name, bytes] : before) {
        ASSERT_TRUE(bytes.starts_with(JSONFileStore::envelope)) << name;
    }

    {
        platform::TestKeyringSession session(false);
        ASSERT_TRUE(session.started());
        platform::LibsecretKeychain keychain("app.tessary.test.LLMResumeDataStoreWithoutAKeyring");
        MemorySettingsStore defaults;
        platform::KeychainStore keys(keychain, defaults);
        JSONFileStore files(keys, { folder.path() });
        LLMResumeDataStore store { folder.path(), &files };

        EXPECT_EQ(store.load(current), std::nullopt);
        store.discardMismatches("qwen4b", current);
        store.discardMismatches("qwen8b", current);
        EXPECT_EQ(resumeFilesIn(folder.path()), before) << "sealed files are kept, byte for byte";
    }

    // Once the key is there again the kept data is answered, and the older version goes as usual.
    JSONFileStore files(earlierKeys, { folder.path() });
    LLMResumeDataStore laterRun { folder.path(), &files };
    EXPECT_EQ(laterRun.load(current), "now");
    auto after = resumeFilesIn(folder.path());
    EXPECT_EQ(after.size(), 1u);
    EXPECT_TRUE(after.contains(current.filenameComponent() + ".resume"));
}

} // namespace
} // namespace tessary
