#include "Data/JSONFileStore.h"
#include "Delivery/LLMResumeDataStore.h"
#include "Foundation/AtomicFile.h"
#include "Foundation/MemorySettingsStore.h"
#include "Platform/Keychain/FakeKeychain.h"
#include "Platform/Keychain/KeychainStore.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>

namespace tessary {
namespace {

namespace fs = std::filesystem;
using Identity = LLMResumeDataStore::Identity;

// A resume store over a file store that seals the store's folder (`sealed`) or leaves it plain.
class LLMResumeDataStoreTest : public ::testing::Test {
protected:
    void useFileStore(bool sealed)
    {
        std::vector<fs::path> protectedFolders;
        if (sealed) {
            protectedFolders.push_back(folder.path());
        }
        files = std::make_unique<JSONFileStore>(keys, protectedFolders);
        store.files = files.get();
    }

    // The folder's files, less the file store's backups of undecodable files.
    std::set<std::string> names() const
    {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(*store.directory)) {
            auto name = entry.path().filename().string();
            if (name.find(".corrupt-") == std::string::npos) {
                found.insert(name);
            }
        }
        return found;
    }

    static std::string fileName(const Identity& identity) { return identity.filenameComponent() + ".resume"; }

    void SetUp() override { useFileStore(false); }

    testing::TemporaryFolder folder;
    platform::FakeKeychain keychain;
    MemorySettingsStore defaults;
    platform::KeychainStore keys { keychain, defaults };
    std::unique_ptr<JSONFileStore> files;
    LLMResumeDataStore store { folder.path() / "resume" };

    const Identity current { "qwen4b", "2", "abc", "tiers/qwen4b-2.tar.gz" };
    const Identity older { "qwen4b", "1", "def", "tiers/qwen4b-1.tar.gz" };
    const Identity otherTier { "qwen8b", "1", "fed", "tiers/qwen8b-1.tar.gz" };
};

TEST_F(LLMResumeDataStoreTest, TheSeparatorKeepsFieldsApartInTheFileName)
{
    Identity first { "t", "1", "abc", "k" };
    Identity second { "t", "1a", "bc", "k" };
    EXPECT_NE(first.filenameComponent(), second.filenameComponent());
    EXPECT_EQ(first.filenameComponent().size(), 64u);
    EXPECT_EQ(first.filenameComponent().find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST_F(LLMResumeDataStoreTest, DataRoundTripsAsBase64AndASecondSaveReplacesTheFirst)
{
    const std::string bytes("\0\xff binary\n", 10);
    store.save(current, "first");
    store.save(current, bytes);
    EXPECT_EQ(names(), std::set<std::string> { fileName(current) });
    auto document = nlohmann::json::parse(AtomicFile::read(*store.directory / fileName(current)).value());
    EXPECT_EQ(document["data"], "AP8gYmluYXJ5Cg==");
    EXPECT_EQ(document["identity"]["requestIdentity"], current.requestIdentity);
    EXPECT_EQ(store.load(current), bytes);
}

TEST_F(LLMResumeDataStoreTest, UnderAProtectedFolderTheFileIsSealed)
{
    useFileStore(true);
    store.directory = folder.path();
    store.save(current, "resume me");
    EXPECT_TRUE(
        AtomicFile::read(folder.path() / fileName(current)).value().starts_with(JSONFileStore::envelope));
    EXPECT_EQ(store.load(current), "resume me");
}

TEST_F(LLMResumeDataStoreTest, AFileOfAnotherIdentityIsNeverAnsweredAndGoes)
{
    store.save(older, "stale");
    fs::rename(*store.directory / fileName(older), *store.directory / fileName(current));
    EXPECT_EQ(store.load(current), std::nullopt);
    EXPECT_TRUE(names().empty());
}

TEST_F(LLMResumeDataStoreTest, LoadSweepsTheTiersOutdatedFilesAndUnreadableOnesOnly)
{
    store.save(current, "now");
    store.save(older, "old");
    store.save(otherTier, "other");
    AtomicFile::write(*store.directory / "notes.txt", "kept");
    AtomicFile::write(*store.directory / "broken.resume", "{ not json");
    EXPECT_EQ(store.load(current), "now");
    EXPECT_EQ(names(), (std::set<std::string> { fileName(current), fileName(otherTier), "notes.txt" }));
    EXPECT_EQ(files->corruptSiblings(*store.directory / "broken.resume").size(), 1u)
        << "the file store kept its backup";
}

TEST_F(LLMResumeDataStoreTest, RemoveAllDeletesTheTiersReadableFilesAndKeepsUnreadableOnes)
{
    store.save(current, "now");
    store.save(older, "old");
    store.save(otherTier, "other");
    AtomicFile::write(*store.directory / "notes.txt", "kept");
    AtomicFile::write(*store.directory / "broken.resume", "{ not json");
    store.removeAll("qwen4b");
    EXPECT_EQ(names(), (std::set<std::string> { fileName(otherTier), "notes.txt", "broken.resume" }));
}

TEST_F(LLMResumeDataStoreTest, WithoutAFolderNothingIsWrittenOrAnswered)
{
    LLMResumeDataStore none { std::nullopt, files.get() };
    none.save(current, "lost");
    EXPECT_EQ(none.load(current), std::nullopt);
    EXPECT_FALSE(fs::exists(*store.directory));
}

TEST_F(LLMResumeDataStoreTest, FilesHeldBackForWantOfTheKeySurviveLoadsAndSweeps)
{
    useFileStore(true);
    store.directory = folder.path();
    store.save(current, "now");
    store.save(older, "old");
    keychain.setOutage(platform::KeychainStatus::locked);
    // A new run: its file store has no key yet and cannot get one.
    platform::KeychainStore lockedKeys { keychain, defaults };
    JSONFileStore lockedFiles(lockedKeys, { folder.path() });
    LLMResumeDataStore locked { folder.path(), &lockedFiles };
    EXPECT_EQ(locked.load(current), std::nullopt);
    locked.discardMismatches("qwen4b", current);
    locked.removeAll("qwen4b");
    EXPECT_EQ(names(), (std::set<std::string> { fileName(current), fileName(older) }));

    keychain.setOutage(std::nullopt);
    platform::KeychainStore unlockedKeys { keychain, defaults };
    JSONFileStore unlockedFiles(unlockedKeys, { folder.path() });
    LLMResumeDataStore unlocked { folder.path(), &unlockedFiles };
    EXPECT_EQ(unlocked.load(current), "now") << "the data outlived the locked start";
    EXPECT_EQ(names(), std::set<std::string> { fileName(current) });
}

TEST_F(LLMResumeDataStoreTest, WithoutAFileStoreASealedFileIsHeldBack)
{
    useFileStore(true);
    store.directory = folder.path();
    store.save(older, "old");
    LLMResumeDataStore plain { folder.path() };
    plain.discardMismatches("qwen4b", current);
    EXPECT_EQ(plain.load(older), std::nullopt);
    EXPECT_EQ(names(), std::set<std::string> { fileName(older) });
}

} // namespace
} // namespace tessary
