#include "Foundation/MemorySettingsStore.h"
#include "Platform/Keychain/KeychainStore.h"
#include "Platform/Keychain/LibsecretKeychain.h"
#include "Platform/Keychain/TestKeyringSession.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <libsecret/secret.h>
#include <unistd.h>

namespace tessary::platform {
namespace {

std::string uniqueService()
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string("app.tessary.test.") + test->test_suite_name() + "." + test->name();
}

class LibsecretKeychainTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { session = new TestKeyringSession(true); }
    static void TearDownTestSuite()
    {
        delete session;
        session = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(session->started()) << "the private keyring did not start"; }

    static TestKeyringSession* session;
    LibsecretKeychain keychain { uniqueService() };
};

TestKeyringSession* LibsecretKeychainTest::session = nullptr;

TEST_F(LibsecretKeychainTest, ItemsKeepBinaryValues)
{
    std::string value("\x00\x01\xff key \x00 bytes", 15);
    EXPECT_EQ(keychain.read("account").status, KeychainStatus::itemNotFound);
    EXPECT_EQ(keychain.lookup("account"), KeychainStatus::itemNotFound);

    EXPECT_EQ(keychain.add("account", value), KeychainStatus::success);

    auto read = keychain.read("account");
    EXPECT_EQ(read.status, KeychainStatus::success);
    EXPECT_EQ(read.data, value);
    EXPECT_EQ(keychain.lookup("account"), KeychainStatus::success);
}

TEST_F(LibsecretKeychainTest, AddLeavesAnExistingItemAlone)
{
    ASSERT_EQ(keychain.add("account", "first"), KeychainStatus::success);
    EXPECT_EQ(keychain.add("account", "second"), KeychainStatus::duplicateItem);
    EXPECT_EQ(keychain.read("account").data, "first");
}

TEST_F(LibsecretKeychainTest, UpdateAndRemoveNeedAnItem)
{
    EXPECT_EQ(keychain.update("account", "value"), KeychainStatus::itemNotFound);
    EXPECT_EQ(keychain.remove("account"), KeychainStatus::itemNotFound);

    ASSERT_EQ(keychain.add("account", "value"), KeychainStatus::success);
    EXPECT_EQ(keychain.update("account", "changed"), KeychainStatus::success);
    EXPECT_EQ(keychain.read("account").data, "changed");

    EXPECT_EQ(keychain.remove("account"), KeychainStatus::success);
    EXPECT_EQ(keychain.lookup("account"), KeychainStatus::itemNotFound);
}

TEST_F(LibsecretKeychainTest, ServicesAndAccountsAreKeptApart)
{
    LibsecretKeychain other(uniqueService() + ".other");
    ASSERT_EQ(keychain.add("account", "mine"), KeychainStatus::success);
    ASSERT_EQ(keychain.add("second", "also mine"), KeychainStatus::success);

    EXPECT_EQ(other.lookup("account"), KeychainStatus::itemNotFound);
    EXPECT_EQ(other.add("account", "theirs"), KeychainStatus::success);
    EXPECT_EQ(keychain.read("account").data, "mine");
    EXPECT_EQ(other.read("account").data, "theirs");
    EXPECT_EQ(keychain.read("second").data, "also mine");
}

TEST_F(LibsecretKeychainTest, DataKeyIsCreatedOnceAndReadBackTheSame)
{
    MemorySettingsStore defaults;
    auto first = KeychainStore(keychain, defaults).localDataEncryptionKey();
    ASSERT_TRUE(first);

    LibsecretKeychain nextRun(uniqueService());
    auto second = KeychainStore(nextRun, defaults).localDataEncryptionKey();
    EXPECT_EQ(second, first);
    EXPECT_EQ(nextRun.read(KeychainStore::dataKeyAccount).data, first->bytes());
}

TEST_F(LibsecretKeychainTest, KeyItemOfTheWrongLengthIsLeftInPlace)
{
    ASSERT_EQ(keychain.add(KeychainStore::dataKeyAccount, std::string(16, 'k')), KeychainStatus::success);
    MemorySettingsStore defaults;
    KeychainStore store(keychain, defaults);

    EXPECT_FALSE(store.localDataEncryptionKey());
    EXPECT_EQ(keychain.read(KeychainStore::dataKeyAccount).data, std::string(16, 'k'));
}

TEST_F(LibsecretKeychainTest, DeviceIDAndReset)
{
    MemorySettingsStore defaults;
    KeychainStore store(keychain, defaults);
    ASSERT_TRUE(store.localDataEncryptionKey());
    store.setDeviceID("first");
    store.setDeviceID("second");
    EXPECT_EQ(keychain.read(KeychainStore::deviceIDAccount).data, "second");

    EXPECT_TRUE(store.deleteLocalProfileCredentials());
    EXPECT_EQ(keychain.lookup(KeychainStore::dataKeyAccount), KeychainStatus::itemNotFound);
    EXPECT_EQ(keychain.lookup(KeychainStore::deviceIDAccount), KeychainStatus::itemNotFound);
    EXPECT_EQ(store.deviceID(), std::nullopt);
}

// Runs `body` in a child process of its own, which opens its own D-Bus connection; the child's failed
// expectations end it with status 1.
template <typename Body> void inFreshProcess(Body body)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            body();
            std::fflush(stdout);
            ::_exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

void expectEveryOperationAnswers(Keychain& keychain, KeychainStatus status)
{
    EXPECT_EQ(keychain.read("account").status, status);
    EXPECT_EQ(keychain.add("account", "value"), status);
    EXPECT_EQ(keychain.update("account", "value"), status);
    EXPECT_EQ(keychain.remove("account"), status);
    EXPECT_EQ(keychain.lookup("account"), status);
}

TEST(LibsecretKeychainOutage, NoSecretServiceOnTheBusIsUnavailable)
{
    inFreshProcess([] {
        TestKeyringSession session(false);
        ASSERT_TRUE(session.started());
        LibsecretKeychain keychain(uniqueService());
        expectEveryOperationAnswers(keychain, KeychainStatus::unavailable);
        MemorySettingsStore defaults;
        EXPECT_FALSE(KeychainStore(keychain, defaults).localDataEncryptionKey());
    });
}

TEST(LibsecretKeychainOutage, NoSessionBusIsUnavailable)
{
    inFreshProcess([] {
        auto missing
            = std::filesystem::temp_directory_path() / ("tessary-no-bus-" + std::to_string(::getpid()));
        ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + missing.string()).c_str(), 1);
        LibsecretKeychain keychain(uniqueService());
        expectEveryOperationAnswers(keychain, KeychainStatus::unavailable);
    });
}

TEST(LibsecretKeychainOutage, LockedKeyringGivesNoKeyAndKeepsTheItem)
{
    inFreshProcess([] {
        TestKeyringSession session(true);
        ASSERT_TRUE(session.started());
        LibsecretKeychain keychain(uniqueService());
        MemorySettingsStore defaults;
        auto key = KeychainStore(keychain, defaults).localDataEncryptionKey();
        ASSERT_TRUE(key);

        SecretService* service = secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr,
            SecretServiceFlags(SECRET_SERVICE_OPEN_SESSION | SECRET_SERVICE_LOAD_COLLECTIONS), nullptr,
            nullptr);
        ASSERT_NE(service, nullptr);
        GList* collections = secret_service_get_collections(service);
        EXPECT_GT(secret_service_lock_sync(service, collections, nullptr, nullptr, nullptr), 0);
        g_list_free_full(collections, g_object_unref);
        g_object_unref(service);

        EXPECT_EQ(keychain.read(KeychainStore::dataKeyAccount).status, KeychainStatus::locked);
        EXPECT_FALSE(KeychainStore(keychain, defaults).localDataEncryptionKey());
        EXPECT_EQ(keychain.lookup(KeychainStore::dataKeyAccount), KeychainStatus::success);
        EXPECT_EQ(keychain.update(KeychainStore::dataKeyAccount, "replacement"), KeychainStatus::locked);
        EXPECT_EQ(keychain.add("new-account", "value"), KeychainStatus::locked);
    });
}

} // namespace
} // namespace tessary::platform
