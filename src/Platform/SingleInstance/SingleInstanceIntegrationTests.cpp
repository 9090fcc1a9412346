#include "Foundation/BuildInfo.h"
#include "Foundation/Paths.h"
#include "Foundation/Process.h"
#include "Platform/SingleInstance/SingleInstance.h"
#include "support/DesktopSuite.h"
#include "support/MainLoop.h"
#include "support/TemporaryFolder.h"

#include <QDBusConnectionInterface>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessary::platform {
namespace {

std::string singleInstanceMarker(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class SingleInstanceBusTest : public testing::DesktopSuite<testing::TestDesktop::Services::accessibility> {
protected:
    QDBusConnection connection(const char* name) const
    {
        auto bus = QDBusConnection::connectToBus(
            QString::fromStdString(desktop->environment().at("DBUS_SESSION_BUS_ADDRESS")),
            QString::fromLatin1(name));
        EXPECT_TRUE(bus.isConnected());
        return bus;
    }

    testing::TemporaryFolder folder;
};

TEST_F(SingleInstanceBusTest, ALaterStartActivatesTheFirstOnce)
{
    SingleInstance first("app.tessary.Test", connection("first"), folder.path() / "first.lock");
    SingleInstance second("app.tessary.Test", connection("second"), folder.path() / "second.lock");
    QSignalSpy firstActivations(&first, &SingleInstance::activated);
    QSignalSpy secondActivations(&second, &SingleInstance::activated);

    EXPECT_EQ(first.claim(), InstanceRole::primary);
    EXPECT_EQ(second.claim(), InstanceRole::secondary);
    testing::pumpUntil([&] { return firstActivations.count() > 0; });
    testing::drainMainLoop();
    EXPECT_EQ(firstActivations.count(), 1);
    EXPECT_EQ(secondActivations.count(), 0);
    EXPECT_EQ(second.claim(), InstanceRole::secondary) << "a claim is made once";
    EXPECT_EQ(firstActivations.count(), 1);
}

TEST_F(SingleInstanceBusTest, TheNameIsFreedWithTheInstance)
{
    auto observer = connection("observer");
    {
        SingleInstance first("app.tessary.Freed", connection("owner"), folder.path() / "a.lock");
        ASSERT_EQ(first.claim(), InstanceRole::primary);
        EXPECT_TRUE(observer.interface()->isServiceRegistered(QStringLiteral("app.tessary.Freed")).value());
    }
    EXPECT_FALSE(observer.interface()->isServiceRegistered(QStringLiteral("app.tessary.Freed")).value());
    SingleInstance next("app.tessary.Freed", connection("next"), folder.path() / "b.lock");
    EXPECT_EQ(next.claim(), InstanceRole::primary);
}

TEST_F(SingleInstanceBusTest, WithoutAnApplicationIDTheFallbackNameIsOwned)
{
    BuildInfo build;
    build.applicationID.clear();
    ASSERT_EQ(SingleInstance::busName(build), "app.wordmere");
    SingleInstance first(SingleInstance::busName(build), connection("fallback"), folder.path() / "c.lock");
    ASSERT_EQ(first.claim(), InstanceRole::primary);
    auto observer = connection("fallback-observer");
    EXPECT_TRUE(observer.interface()->isServiceRegistered(QStringLiteral("app.wordmere")).value());
    EXPECT_EQ(SingleInstance::objectPath("app.wordmere"), QStringLiteral("/app/wordmere"));
}

TEST_F(SingleInstanceBusTest, ASecondProcessExitsBeforeItsSetUp)
{
    auto program = std::string(TESSARY_BINARY_DIR) + "/tests/tessary-single-instance-app";
    auto marker = folder.path() / "marker";
    Process first({ program, marker.string() }, {});
    ASSERT_TRUE(testing::pumpUntil([&] { return singleInstanceMarker(marker) == "set-up\n"; }));

    auto second = Process::run({ program, marker.string() });
    EXPECT_EQ(second.exit.code, 0);
    EXPECT_TRUE(second.exit.exited());
    ASSERT_TRUE(testing::pumpUntil([&] { return singleInstanceMarker(marker) == "set-up\nactivated\n"; }));
    first.terminate();
    first.wait();
    EXPECT_EQ(singleInstanceMarker(marker), "set-up\nactivated\n");
}

TEST(SingleInstanceLockTest, WithoutABusOneOfTwoStartsPassesTheLock)
{
    testing::TemporaryFolder folder;
    auto noBus = [] {
        return QDBusConnection::connectToBus(
            QStringLiteral("unix:path=/nonexistent/tessary-bus"), QStringLiteral("none"));
    };
    auto lock = folder.path() / "tessary.lock";
    auto first = std::make_unique<SingleInstance>("app.tessary.Lock", noBus(), lock);
    SingleInstance second("app.tessary.Lock", noBus(), lock);
    EXPECT_EQ(first->claim(), InstanceRole::primary);
    EXPECT_EQ(second.claim(), InstanceRole::secondary);
    first.reset();
    SingleInstance third("app.tessary.Lock", noBus(), lock);
    EXPECT_EQ(third.claim(), InstanceRole::primary);
}

// Sets an environment variable, or removes it, for one test.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value)
        : name_(name)
    {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnvironment() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SingleInstanceLockTest, WithoutARuntimeFolderTheLockIsInAFolderOfTheUsersOwn)
{
    testing::TemporaryFolder folder;
    ScopedEnvironment temporary("TMPDIR", folder.path().c_str());
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", nullptr);
    // Another user's instance holds the shared lock file of the temporary folder.
    const int theirs = ::open((folder.path() / "tessary.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(theirs, 0);
    ASSERT_EQ(::flock(theirs, LOCK_EX | LOCK_NB), 0);
    auto noBus = [] {
        return QDBusConnection::connectToBus(
            QStringLiteral("unix:path=/nonexistent/tessary-bus"), QStringLiteral("none"));
    };
    const auto lock = Paths::runtimeDir() / "tessary.lock";
    EXPECT_EQ(lock.parent_path(), folder.path() / ("tessary-" + std::to_string(::getuid())));
    SingleInstance first("app.tessary.Lock", noBus(), lock);
    SingleInstance second("app.tessary.Lock", noBus(), lock);
    EXPECT_EQ(first.claim(), InstanceRole::primary) << "the other user's lock is not this user's";
    EXPECT_EQ(second.claim(), InstanceRole::secondary) << "this user's own lock still holds";
    struct stat status { };
    ASSERT_EQ(::stat(lock.parent_path().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    ::close(theirs);
}

TEST(SingleInstanceLockTest, ALockFolderThatIsNotTheUsersOwnIsNotUsed)
{
    testing::TemporaryFolder folder;
    const auto shared = folder.path() / "shared";
    std::filesystem::create_directory(shared);
    ::chmod(shared.c_str(), 01777);
    // A lock held in a folder everyone can write to would let anyone stop this user's start.
    const int theirs = ::open((shared / "tessary.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(theirs, 0);
    ASSERT_EQ(::flock(theirs, LOCK_EX | LOCK_NB), 0);
    SingleInstance instance("app.tessary.Lock",
        QDBusConnection::connectToBus(
            QStringLiteral("unix:path=/nonexistent/tessary-bus"), QStringLiteral("none")),
        shared / "tessary.lock");
    EXPECT_EQ(instance.claim(), InstanceRole::primary);
    ::close(theirs);
}

} // namespace
} // namespace tessary::platform
