#include "Foundation/AtomicFile.h"
#include "Foundation/PrivateFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tessary {
namespace {

class PrivateFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessary-private-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        ::chmod(root.c_str(), 0755);
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    static unsigned modeOf(const std::filesystem::path& path)
    {
        struct stat status { };
        return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
    }

    std::filesystem::path root;
    std::error_code error_;
};

TEST_F(PrivateFolderTest, EveryFolderItMakesIsPrivateAndExistingOnesKeepTheirMode)
{
    std::error_code error;
    EXPECT_TRUE(PrivateFolder::create(root / "a" / "b" / "c", error)) << error.message();
    EXPECT_EQ(modeOf(root), 0755u);
    for (const auto& made : { root / "a", root / "a" / "b", root / "a" / "b" / "c" }) {
        EXPECT_EQ(modeOf(made), 0700u) << made;
    }
    EXPECT_TRUE(PrivateFolder::create(root / "a" / "b", error)) << "an existing folder is fine";
}

TEST_F(PrivateFolderTest, AFileInTheWayIsAnError)
{
    AtomicFile::write(root / "file", "x");
    std::error_code error;
    EXPECT_FALSE(PrivateFolder::create(root / "file", error));
    EXPECT_TRUE(error);
    EXPECT_FALSE(PrivateFolder::create(root / "file" / "below", error));
    EXPECT_THROW(PrivateFolder::create(root / "file" / "below"), std::filesystem::filesystem_error);
}

TEST_F(PrivateFolderTest, AnOwnedFolderIsOnlyAFolderOfThisUsersThatNoOneElseCanWriteTo)
{
    std::error_code error;
    EXPECT_TRUE(PrivateFolder::createOwned(root / "mine", error)) << error.message();
    EXPECT_EQ(modeOf(root / "mine"), 0700u);
    EXPECT_TRUE(PrivateFolder::createOwned(root, error)) << "0755: only the owner writes";

    std::filesystem::create_symlink(root / "mine", root / "link");
    std::filesystem::create_directory(root / "shared");
    ::chmod((root / "shared").c_str(), 01777);
    std::filesystem::create_directory(root / "group");
    ::chmod((root / "group").c_str(), 0770);
    for (const char* name : { "link", "shared", "group" }) {
        EXPECT_FALSE(PrivateFolder::createOwned(root / name, error)) << name;
        EXPECT_EQ(error, std::errc::operation_not_permitted) << name;
    }
}

TEST_F(PrivateFolderTest, AFolderAnotherUserMadeFirstIsNotOwned)
{
    std::filesystem::create_directory(root / "theirs", error_);
    ::chmod((root / "theirs").c_str(), 0700);
    if (::chown((root / "theirs").c_str(), 65534, 65534) != 0) {
        GTEST_SKIP() << "only root can give a folder to another user";
    }
    EXPECT_FALSE(PrivateFolder::createOwned(root / "theirs", error_));
    EXPECT_EQ(error_, std::errc::operation_not_permitted);
}

} // namespace
} // namespace tessary
