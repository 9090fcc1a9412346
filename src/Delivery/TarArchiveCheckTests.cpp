#include "Delivery/TarArchiveCheck.h"
#include "Delivery/TestArchive.h"
#include "Foundation/AtomicFile.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace tessary {
namespace {

using testing::TestArchive;

class TarArchiveCheckTest : public ::testing::Test {
protected:
    std::optional<TarArchiveCheck::Refusal> refusalOf(const std::string& bytes)
    {
        auto file = folder.path() / "archive.tar.gz";
        AtomicFile::write(file, bytes);
        return TarArchiveCheck::firstRefusal(file, TarArchiveCheck::limitsFor(bytes.size()));
    }

    testing::TemporaryFolder folder;
};

TEST_F(TarArchiveCheckTest, RefusesEverythingButBoundedFilesAndFoldersInside)
{
    struct Case {
        const char* name;
        std::function<void(TestArchive&)> build;
        std::optional<std::string> member;
    };
    const Case cases[] = {
        { "plain model folder",
            [](TestArchive& a) { a.folder("m").file("m/model.gguf", "weights").file("m/vocab.json", "{}"); },
            std::nullopt },
        { "dot-dot name", [](TestArchive& a) { a.file("m/../../x", "x"); }, "m/../../x" },
        { "absolute name", [](TestArchive& a) { a.file("/etc/x", "x"); }, "/etc/x" },
        { "symlink chain that stays inside lexically",
            [](TestArchive& a) {
                a.folder("m").symlink("m/up", "..").symlink("m/o1", "up/..").file("m/model.gguf", "w");
            },
            "m/up" },
        { "symlink inside the folder", [](TestArchive& a) { a.file("m/a", "a").symlink("m/b", "a"); },
            "m/b" },
        { "hard link to outside", [](TestArchive& a) { a.hardlink("m/model.gguf", "../SECRET.txt"); },
            "m/model.gguf" },
        { "hard link inside", [](TestArchive& a) { a.file("m/a", "a").hardlink("m/b", "m/a"); }, "m/b" },
        { "character device", [](TestArchive& a) { a.special("m/tty", AE_IFCHR); }, "m/tty" },
        { "block device", [](TestArchive& a) { a.special("m/disk", AE_IFBLK); }, "m/disk" },
        { "fifo", [](TestArchive& a) { a.special("m/pipe", AE_IFIFO); }, "m/pipe" },
        { "gzip bomb", [](TestArchive& a) { a.zeros("m/model.gguf", 64ll << 20); }, "m/model.gguf" },
    };
    for (const auto& c : cases) {
        TestArchive archive;
        c.build(archive);
        auto refusal = refusalOf(archive.bytes());
        ASSERT_EQ(refusal.has_value(), c.member.has_value()) << c.name;
        if (refusal) {
            EXPECT_EQ(refusal->member, *c.member) << c.name;
            EXPECT_FALSE(refusal->reason.empty()) << c.name;
        }
    }
}

TEST_F(TarArchiveCheckTest, BoundsTheNumberOfEntries)
{
    TestArchive archive;
    for (int index = 0; index < 10'001; ++index) {
        archive.file("m/" + std::to_string(index), "");
    }
    auto refusal = refusalOf(archive.bytes());
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->reason, "the archive holds too many entries");
}

TEST_F(TarArchiveCheckTest, LimitsGrowWithTheArchiveUpToACeiling)
{
    EXPECT_EQ(TarArchiveCheck::limitsFor(1'000'000).bytes, 16'000'000u + (1u << 20));
    EXPECT_LT(TarArchiveCheck::limitsFor(1'000'000).bytes, 1ull << 30) << "a 1 MB gzip of 1 GiB is refused";
    EXPECT_EQ(TarArchiveCheck::limitsFor(~0ull).bytes, 16ull << 30);
    EXPECT_EQ(TarArchiveCheck::limitsFor(0).entries, 10'000u);
}

TEST_F(TarArchiveCheckTest, AnArchiveThatIsNotATarIsUnreadable)
{
    auto file = folder.path() / "archive.tar.gz";
    for (std::string bytes : { std::string("not an archive at all, just text"),
             TestArchive().folder("m").bytes().substr(0, 20) }) {
        AtomicFile::write(file, bytes);
        EXPECT_THROW(TarArchiveCheck::firstRefusal(file, TarArchiveCheck::limitsFor(bytes.size())),
            TarArchiveCheck::UnreadableArchive);
    }
}

TEST_F(TarArchiveCheckTest, NormalisingClearsSetIdAndWriteBitsAndOpensLockedFolders)
{
    auto root = folder.path() / "tree";
    std::filesystem::create_directories(root / "locked" / "inner");
    AtomicFile::write(root / "setid", "x");
    AtomicFile::write(root / "locked" / "inner" / "file", "y");
    ::chmod((root / "setid").c_str(), 06777);
    ::chmod((root / "locked" / "inner" / "file").c_str(), 0000);
    ::chmod((root / "locked" / "inner").c_str(), 0000);
    ::chmod((root / "locked").c_str(), 0000);
    TarArchiveCheck::normalisePermissions(root);
    auto mode = [](const std::filesystem::path& path) {
        struct stat status { };
        ::lstat(path.c_str(), &status);
        return status.st_mode & 07777;
    };
    EXPECT_EQ(mode(root / "setid"), 0755u);
    EXPECT_EQ(mode(root / "locked"), 0755u);
    EXPECT_EQ(mode(root / "locked" / "inner"), 0755u);
    EXPECT_EQ(mode(root / "locked" / "inner" / "file"), 0600u);
}

TEST_F(TarArchiveCheckTest, WhatTarWroteHoldsOnlyFilesAndFolders)
{
    auto root = folder.path() / "unpacked";
    AtomicFile::write(root / "m" / "model.gguf", "w");
    EXPECT_EQ(TarArchiveCheck::firstEntryNotFileOrFolder(root), std::nullopt);
    std::filesystem::create_symlink("../..", root / "m" / "up");
    EXPECT_EQ(TarArchiveCheck::firstEntryNotFileOrFolder(root), "m/up");
}

} // namespace
} // namespace tessary
