#include "Foundation/AtomicFile.h"
#include "Foundation/PrivateFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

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

} // namespace
} // namespace tessary
