#include "Foundation/AtomicFile.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace tessary {
namespace {

namespace fs = std::filesystem;

class AtomicFileTests : public ::testing::Test {
protected:
    std::size_t fileCount() const
    {
        return std::size_t(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
    }

    testing::TemporaryFolder temporary_;
    const fs::path& folder_ = temporary_.path();
};

TEST_F(AtomicFileTests, WritesCreatesFoldersAndReplaces)
{
    auto target = folder_ / "nested" / "store.json";
    AtomicFile::write(target, "first");
    EXPECT_EQ(AtomicFile::read(target), "first");
    AtomicFile::write(target, std::string("second\0with nul", 15));
    EXPECT_EQ(AtomicFile::read(target), std::string("second\0with nul", 15));
    EXPECT_EQ(
        (fs::status(target).permissions() & fs::perms::all), fs::perms::owner_read | fs::perms::owner_write);
}

// Restores the process's umask when the test ends.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask)
        : old_(::umask(mask))
    {
    }
    ~ScopedUmask() { ::umask(old_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t old_;
};

TEST_F(AtomicFileTests, AFileForTheUserFollowsTheUmaskAndReplacesAPrivateOne)
{
    const struct {
        mode_t umask;
        fs::perms mode;
    } cases[] = {
        { 022,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read },
        { 002,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write
                | fs::perms::others_read },
        { 077, fs::perms::owner_read | fs::perms::owner_write },
    };
    const auto target = folder_ / "notes.txt";
    for (const auto& each : cases) {
        SCOPED_TRACE(each.umask);
        AtomicFile::write(target, "private");
        {
            ScopedUmask mask(each.umask);
            AtomicFile::write(target, "shared", {}, AtomicFile::Access::umask);
        }
        EXPECT_EQ(AtomicFile::read(target), "shared");
        EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, each.mode);
        EXPECT_EQ(fileCount(), 1u);
    }
}

TEST_F(AtomicFileTests, FailureBeforeRenameLeavesOldFileAndNoTemporary)
{
    auto target = folder_ / "store.json";
    AtomicFile::write(target, "old");
    EXPECT_THROW(AtomicFile::write(target, "new",
                     [](const fs::path& temporary) {
                         EXPECT_TRUE(fs::exists(temporary));
                         throw std::system_error(std::make_error_code(std::errc::io_error), "injected");
                     }),
        std::system_error);
    EXPECT_EQ(AtomicFile::read(target), "old");
    EXPECT_EQ(fileCount(), 1u) << "the temporary file must be removed";
}

TEST_F(AtomicFileTests, ReadOfMissingFileIsNullopt)
{
    EXPECT_FALSE(AtomicFile::read(folder_ / "absent"));
}

TEST_F(AtomicFileTests, ReadRefusesFifosAndDevicesWithoutWaitingAndFollowsLinksToFiles)
{
    // Nothing ever writes to the FIFO: reading it would wait forever.
    ASSERT_EQ(::mkfifo((folder_ / "fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder_ / "zero");
    for (const char* name : { "fifo", "zero" }) {
        EXPECT_THROW(AtomicFile::read(folder_ / name), std::system_error) << name;
    }
    AtomicFile::write(folder_ / "real", "content");
    fs::create_symlink(folder_ / "real", folder_ / "link");
    EXPECT_EQ(AtomicFile::read(folder_ / "link"), "content");
}

TEST_F(AtomicFileTests, FolderThatIsAFileThrowsAndLeavesItAlone)
{
    auto blocker = folder_ / "blocker";
    AtomicFile::write(blocker, "not a folder");
    EXPECT_THROW(AtomicFile::write(blocker / "store.json", "data"), std::system_error);
    EXPECT_EQ(AtomicFile::read(blocker), "not a folder");
}

} // namespace
} // namespace tessary
