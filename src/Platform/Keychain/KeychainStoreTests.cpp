#include "Foundation/Logger.h"
#include "Foundation/MemorySettingsStore.h"
#include "Platform/Keychain/FakeKeychain.h"
#include "Platform/Keychain/KeychainStore.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace tessary::platform {
namespace {

using Operation = FakeKeychain::Operation;

class KeychainStoreTest : public ::testing::Test {
protected:
    FakeKeychain keychain;
    MemorySettingsStore defaults;
    KeychainStore store { keychain, defaults };
    ScopedLogCapture logs;
};

TEST_F(KeychainStoreTest, FirstUseAddsOneRandomKeyAndKeepsItForTheRun)
{
    auto key = store.localDataEncryptionKey();
    ASSERT_TRUE(key);
    auto item = keychain.item(KeychainStore::dataKeyAccount);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->size(), 32u);
    EXPECT_EQ(key->bytes(), *item);
    EXPECT_NE(*item, std::string(32, '\0'));

    EXPECT_EQ(store.localDataEncryptionKey(), key);
    EXPECT_EQ(store.localDataEncryptionKey(), key);
    EXPECT_EQ(keychain.calls(Operation::read), 1);
    EXPECT_EQ(keychain.calls(Operation::add), 1);
}

TEST_F(KeychainStoreTest, AFreshStoreReadsTheKeyAnEarlierRunMade)
{
    auto first = store.localDataEncryptionKey();
    KeychainStore nextRun(keychain, defaults);
    EXPECT_EQ(nextRun.localDataEncryptionKey(), first);
    EXPECT_EQ(keychain.calls(Operation::add), 1);
}

TEST_F(KeychainStoreTest, KeyItemOfTheWrongLengthIsLeftInPlaceAndReported)
{
    for (std::size_t length : { 0u, 31u, 33u }) {
        SCOPED_TRACE(length);
        std::string stored(length, 'x');
        keychain.setItem(KeychainStore::dataKeyAccount, stored);
        int readsBefore = keychain.calls(Operation::read);

        EXPECT_FALSE(store.localDataEncryptionKey());
        EXPECT_FALSE(store.localDataEncryptionKey());

        EXPECT_EQ(keychain.calls(Operation::read), readsBefore + 2);
        EXPECT_EQ(keychain.item(KeychainStore::dataKeyAccount), stored);
        EXPECT_EQ(keychain.calls(Operation::add), 0);
        EXPECT_EQ(keychain.calls(Operation::update), 0);
        EXPECT_EQ(keychain.calls(Operation::remove), 0);
    }
    EXPECT_EQ(logs->count("leaving it in place", LogLevel::error), 6u);
}

TEST_F(KeychainStoreTest, ARacingWritersKeyWinsOverTheOneMadeHere)
{
    std::string theirs(32, 'T');
    keychain.setBeforeAdd([&](std::string_view account) { keychain.setItem(account, theirs); });

    auto key = store.localDataEncryptionKey();

    ASSERT_TRUE(key);
    EXPECT_EQ(key->bytes(), theirs);
    EXPECT_EQ(keychain.item(KeychainStore::dataKeyAccount), theirs);
}

TEST_F(KeychainStoreTest, AKeyringThatDoesNotAnswerGivesNoKeyAndAddsNothing)
{
    for (auto status : { KeychainStatus::locked, KeychainStatus::unavailable, KeychainStatus::failed }) {
        SCOPED_TRACE(keychainStatusName(status));
        keychain.setAnswer(Operation::read, status);
        EXPECT_FALSE(store.localDataEncryptionKey());
        EXPECT_EQ(keychain.calls(Operation::add), 0);
        EXPECT_FALSE(keychain.item(KeychainStore::dataKeyAccount));
    }
}

TEST_F(KeychainStoreTest, KeyArrivesOnceTheKeyringAnswersAgain)
{
    keychain.setItem(KeychainStore::dataKeyAccount, std::string(32, 'K'));
    keychain.setAnswer(Operation::read, KeychainStatus::locked);
    EXPECT_FALSE(store.localDataEncryptionKey());

    keychain.setAnswer(Operation::read, std::nullopt);
    auto key = store.localDataEncryptionKey();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->bytes(), std::string(32, 'K'));
}

// The key rule over hand-made operations: each row scripts the two reads, the add and the generator.
TEST(KeychainStoreKeyRule, Outcomes)
{
    using Read = Keychain::ReadResult;
    const std::string made(32, 'm');
    const std::string theirs(32, 't');
    struct Case {
        const char* name;
        Read firstRead;
        std::optional<std::string> random;
        KeychainStatus addAnswer;
        Read secondRead;
        std::optional<std::string> expected;
        bool expectAdd;
    };
    const Case cases[] = {
        { "existing key", { KeychainStatus::success, theirs }, made, KeychainStatus::success, {}, theirs,
            false },
        { "existing short item", { KeychainStatus::success, std::string(16, 's') }, made,
            KeychainStatus::success, {}, std::nullopt, false },
        { "success without data", { KeychainStatus::success, std::nullopt }, made, KeychainStatus::success,
            {}, std::nullopt, false },
        { "no item: new key", { KeychainStatus::itemNotFound, {} }, made, KeychainStatus::success, {}, made,
            true },
        { "no random bytes", { KeychainStatus::itemNotFound, {} }, std::nullopt, KeychainStatus::success, {},
            std::nullopt, false },
        { "random of the wrong length", { KeychainStatus::itemNotFound, {} }, std::string(31, 'r'),
            KeychainStatus::success, {}, std::nullopt, false },
        { "add refused", { KeychainStatus::itemNotFound, {} }, made, KeychainStatus::locked, {}, std::nullopt,
            true },
        { "duplicate: theirs", { KeychainStatus::itemNotFound, {} }, made, KeychainStatus::duplicateItem,
            { KeychainStatus::success, theirs }, theirs, true },
        { "duplicate: theirs is short", { KeychainStatus::itemNotFound, {} }, made,
            KeychainStatus::duplicateItem, { KeychainStatus::success, std::string(8, 't') }, std::nullopt,
            true },
        { "duplicate: second read fails", { KeychainStatus::itemNotFound, {} }, made,
            KeychainStatus::duplicateItem, { KeychainStatus::locked, {} }, std::nullopt, true },
        { "locked", { KeychainStatus::locked, {} }, made, KeychainStatus::success, {}, std::nullopt, false },
    };
    ScopedLogCapture logs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int reads = 0;
        bool added = false;
        auto result
            = KeychainStore::resolveLocalDataKey([&] { return reads++ == 0 ? c.firstRead : c.secondRead; },
                [&](const std::string& bytes) {
                    added = true;
                    EXPECT_EQ(bytes, *c.random);
                    return c.addAnswer;
                },
                [&] { return c.random; });
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(added, c.expectAdd);
    }
}

TEST_F(KeychainStoreTest, UpsertReplacesOrCreates)
{
    EXPECT_EQ(store.upsert("one", "account"), KeychainStatus::success);
    EXPECT_EQ(keychain.item("account"), "one");
    EXPECT_EQ(store.upsert("two", "account"), KeychainStatus::success);
    EXPECT_EQ(keychain.item("account"), "two");
}

TEST_F(KeychainStoreTest, UpsertDeletesAndAddsWhenTheUpdateFails)
{
    keychain.setItem("account", "old");
    keychain.setAnswer(Operation::update, KeychainStatus::failed);
    EXPECT_EQ(store.upsert("new", "account"), KeychainStatus::success);
    EXPECT_EQ(keychain.item("account"), "new");
    EXPECT_EQ(keychain.calls(Operation::remove), 1);
}

TEST_F(KeychainStoreTest, UpsertDeletesAndAddsWhenAnItemAppearedMeanwhile)
{
    keychain.setBeforeAdd([&](std::string_view account) {
        if (keychain.calls(Operation::add) == 0) {
            keychain.setItem(account, "racing");
        }
    });
    EXPECT_EQ(store.upsert("mine", "account"), KeychainStatus::success);
    EXPECT_EQ(keychain.item("account"), "mine");
    EXPECT_EQ(keychain.calls(Operation::add), 2);
}

TEST_F(KeychainStoreTest, DeviceIDIsStoredInTheKeychainAndMirrored)
{
    store.setDeviceID("3F2504E0-4F89-11D3-9A0C-0305E82C3301");
    EXPECT_EQ(keychain.item(KeychainStore::deviceIDAccount), "3F2504E0-4F89-11D3-9A0C-0305E82C3301");
    EXPECT_EQ(defaults.string(KeychainStore::deviceIDDefaultsKey), "3F2504E0-4F89-11D3-9A0C-0305E82C3301");
    EXPECT_EQ(store.deviceID(), "3F2504E0-4F89-11D3-9A0C-0305E82C3301");
    EXPECT_EQ(logs->count("keychain store ok (device-id)", LogLevel::info), 1u);
}

TEST_F(KeychainStoreTest, DeviceIDPrefersTheKeychainAndTakesAnEmptyItemAsAHit)
{
    defaults.set(KeychainStore::deviceIDDefaultsKey, "mirror");
    keychain.setItem(KeychainStore::deviceIDAccount, "");
    EXPECT_EQ(store.deviceID(), "");
}

TEST_F(KeychainStoreTest, DeviceIDThatIsNotUTF8FallsBackToTheMirror)
{
    keychain.setItem(KeychainStore::deviceIDAccount, "\xff\xfe id");
    defaults.set(KeychainStore::deviceIDDefaultsKey, "mirror");
    EXPECT_EQ(store.deviceID(), "mirror");
}

TEST_F(KeychainStoreTest, RefusedDeviceIDIsHeldForTheRun)
{
    keychain.setAnswer(Operation::add, KeychainStatus::locked);
    store.setDeviceID("held");

    EXPECT_EQ(store.deviceID(), "held");
    EXPECT_EQ(defaults.string(KeychainStore::deviceIDDefaultsKey), "held");
    EXPECT_FALSE(keychain.item(KeychainStore::deviceIDAccount));
    EXPECT_EQ(logs->count("keychain store failed (status -25308); holding device id in memory for this run",
                  LogLevel::error),
        1u);

    defaults.remove(KeychainStore::deviceIDDefaultsKey);
    EXPECT_EQ(store.deviceID(), "held");
}

TEST_F(KeychainStoreTest, ClearingTheDeviceIDRemovesItEverywhere)
{
    keychain.setAnswer(Operation::add, KeychainStatus::locked);
    store.setDeviceID("held");
    keychain.setAnswer(Operation::add, std::nullopt);
    keychain.setItem(KeychainStore::deviceIDAccount, "stored");

    store.setDeviceID(std::nullopt);

    EXPECT_FALSE(keychain.item(KeychainStore::deviceIDAccount));
    EXPECT_FALSE(defaults.contains(KeychainStore::deviceIDDefaultsKey));
    EXPECT_EQ(store.deviceID(), std::nullopt);
}

TEST_F(KeychainStoreTest, ResetRemovesBothItemsAndTheMirror)
{
    auto oldKey = store.localDataEncryptionKey();
    store.setDeviceID("device");

    EXPECT_TRUE(store.deleteLocalProfileCredentials());
    EXPECT_FALSE(keychain.item(KeychainStore::dataKeyAccount));
    EXPECT_FALSE(keychain.item(KeychainStore::deviceIDAccount));
    EXPECT_FALSE(defaults.contains(KeychainStore::deviceIDDefaultsKey));
    EXPECT_EQ(store.deviceID(), std::nullopt);

    auto newKey = store.localDataEncryptionKey();
    ASSERT_TRUE(newKey);
    EXPECT_NE(newKey, oldKey);
    EXPECT_EQ(keychain.item(KeychainStore::dataKeyAccount), newKey->bytes());
}

TEST_F(KeychainStoreTest, ResetWithNothingStoredSucceeds)
{
    EXPECT_TRUE(store.deleteLocalProfileCredentials());
}

TEST_F(KeychainStoreTest, ResetFailsWhenAnItemSurvives)
{
    struct Case {
        const char* name;
        Operation operation;
        KeychainStatus answer;
    };
    const Case cases[] = {
        { "delete refused", Operation::remove, KeychainStatus::locked },
        { "still found", Operation::lookup, KeychainStatus::success },
        { "lookup fails", Operation::lookup, KeychainStatus::unavailable },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        keychain.setAnswer(c.operation, c.answer);
        EXPECT_FALSE(store.deleteLocalProfileCredentials());
        keychain.setAnswer(c.operation, std::nullopt);
    }
}

TEST_F(KeychainStoreTest, ConcurrentFirstUsesShareOneKey)
{
    std::vector<std::optional<SymmetricKey>> keys(8);
    std::vector<std::thread> threads;
    for (auto& key : keys) {
        threads.emplace_back([&] { key = store.localDataEncryptionKey(); });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(keychain.calls(Operation::add), 1);
    for (const auto& key : keys) {
        EXPECT_EQ(key, keys.front());
    }
}

} // namespace
} // namespace tessary::platform
