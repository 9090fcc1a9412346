#include "Delivery/LLMInstaller.h"
#include "Delivery/TestArchive.h"
#include "Foundation/AtomicFile.h"
#include "Foundation/Process.h"
#include "support/MainLoop.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace tessary {
namespace {

namespace fs = std::filesystem;
using InstallError = LLMInstaller::InstallError;

// Every path below `root`, relative to it, with "/" after folders.
std::set<std::string> treeOf(const fs::path& root)
{
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        auto name = fs::relative(entry.path(), root).generic_string();
        names.insert(entry.is_directory() ? name + "/" : name);
    }
    return names;
}

class LLMInstallerTest : public ::testing::Test {
protected:
    // Writes the files (name, content) under a fresh source folder and packs `members` of it with tar.
    fs::path tarOf(const std::vector<std::pair<std::string, std::string>>& files,
        const std::vector<std::string>& members)
    {
        auto source = folder / ("source-" + std::to_string(++archives_));
        for (const auto& [name, content] : files) {
            fs::create_directories((source / name).parent_path());
            AtomicFile::write(source / name, content);
        }
        auto archive = folder / ("archive-" + std::to_string(archives_) + ".tar.gz");
        std::vector<std::string> arguments { "/usr/bin/tar", "-czf", archive.string(), "-C",
            source.string() };
        arguments.insert(arguments.end(), members.begin(), members.end());
        EXPECT_TRUE(runProcess(arguments).succeeded());
        return archive;
    }

    fs::path write(const std::string& name, const std::string& bytes)
    {
        AtomicFile::write(folder / name, bytes);
        return folder / name;
    }

    static Process::Exit runProcess(const std::vector<std::string>& arguments)
    {
        Process process(arguments, { Process::Stream::null, Process::Stream::null, Process::Stream::null });
        return process.wait();
    }

    fs::path unpack(const fs::path& archive, const std::string& tier = "qwen4b")
    {
        return testing::runOnMain([&]() -> Async<fs::path> {
            co_return co_await LLMInstaller::unpackCandidate(archive, tier, modelRoot());
        });
    }

    // The error unpacking the archive fails with.
    InstallError failureOf(const fs::path& archive)
    {
        try {
            unpack(archive);
        } catch (const InstallError& error) {
            return error;
        }
        ADD_FAILURE() << "unpacking succeeded";
        return InstallError(InstallError::Case::validationUnavailable);
    }

    // What is left in the model root besides the candidates' folder.
    std::set<std::string> leftovers() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(modelRoot())) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    fs::path modelRoot() const { return folder / "llm"; }

    testing::TemporaryFolder folder;

private:
    int archives_ = 0;
};

TEST_F(LLMInstallerTest, TheTierFolderHoldsTheArchivesVisibleContent)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        std::vector<std::string> members;
        std::set<std::string> installed;
    };
    const Case cases[] = {
        { "one folder beside a hidden entry",
            { { "model/weights.gguf", "w" }, { "model/sub/a", "a" }, { ".meta", "m" } }, { "model", ".meta" },
            { "weights.gguf", "sub/", "sub/a" } },
        { "several entries", { { "weights.gguf", "w" }, { "vocab/v.json", "{}" } },
            { "weights.gguf", "vocab" }, { "weights.gguf", "vocab/", "vocab/v.json" } },
        { "one file", { { "weights.gguf", "w" } }, { "weights.gguf" }, { "weights.gguf" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto tierFolder = unpack(tarOf(c.files, c.members));
        EXPECT_EQ(tierFolder.parent_path(), modelRoot() / ".versions");
        auto name = tierFolder.filename().string();
        ASSERT_TRUE(name.starts_with("qwen4b-"));
        auto uuid = name.substr(7);
        EXPECT_EQ(uuid.size(), 36u);
        EXPECT_TRUE(std::none_of(uuid.begin(), uuid.end(), [](char ch) { return std::islower(ch); })) << uuid;
        EXPECT_EQ(treeOf(tierFolder), c.installed);
        EXPECT_EQ(leftovers(), std::set<std::string> { ".versions" }) << "no staging folder left";
    }
}

TEST_F(LLMInstallerTest, TwoUnpackingsOfOneTierGetTwoFolders)
{
    auto archive = tarOf({ { "m/w", "w" } }, { "m" });
    auto first = unpack(archive);
    auto second = unpack(archive);
    EXPECT_NE(first, second);
    EXPECT_TRUE(fs::exists(first / "w"));
    EXPECT_TRUE(fs::exists(second / "w"));
}

TEST_F(LLMInstallerTest, OnlyHiddenEntriesAreAnEmptyArchive)
{
    auto error = failureOf(tarOf({ { ".hidden", "h" }, { ".git/config", "c" } }, { ".hidden", ".git" }));
    EXPECT_EQ(error.kind(), InstallError::Case::emptyArchive);
    EXPECT_STREQ(error.what(), "The model archive was empty");
    EXPECT_EQ(leftovers(), std::set<std::string> { ".versions" });
    EXPECT_TRUE(fs::is_empty(modelRoot() / ".versions"));
}

TEST_F(LLMInstallerTest, ANonGzipFileFailsWithTarsOwnStatus)
{
    auto archive = write("not-an-archive.tar.gz", "plain text, not gzip");
    fs::create_directories(folder / "probe");
    auto tarOwn = runProcess({ "/usr/bin/tar", "-xzf", archive.string(), "-C", (folder / "probe").string() });
    ASSERT_TRUE(tarOwn.exited());
    ASSERT_NE(tarOwn.code, 0);
    auto error = failureOf(archive);
    EXPECT_EQ(error.kind(), InstallError::Case::tarFailed);
    EXPECT_EQ(error.tarStatus(), tarOwn.code);
    EXPECT_EQ(error.what(), "Couldn't unpack the model (tar exited " + std::to_string(tarOwn.code) + ")");
    EXPECT_EQ(leftovers(), std::set<std::string> { ".versions" });
}

TEST_F(LLMInstallerTest, MembersLeadingOutAreRefusedAndNothingIsLeft)
{
    struct Case {
        const char* name;
        std::function<void(testing::TestArchive&)> build;
    };
    const Case cases[] = {
        { "absolute member",
            [](testing::TestArchive& a) { a.folder("m").file("m/w", "w").file("/tmp/x", "x"); } },
        { "dot-dot member", [](testing::TestArchive& a) { a.file("m/w", "w").file("../x", "x"); } },
        { "symlink leading out",
            [](testing::TestArchive& a) { a.file("m/w", "w").symlink("m/out", "../../x"); } },
        { "hard link leading out",
            [](testing::TestArchive& a) { a.file("m/w", "w").hardlink("m/out", "../x"); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TestArchive archive;
        c.build(archive);
        auto error = failureOf(write("hostile.tar.gz", archive.bytes()));
        EXPECT_EQ(error.kind(), InstallError::Case::unsafeArchive);
        EXPECT_STREQ(error.what(), "The model archive holds a file outside its folder");
        EXPECT_EQ(leftovers(), std::set<std::string> { ".versions" });
        EXPECT_TRUE(fs::is_empty(modelRoot() / ".versions"));
        EXPECT_FALSE(fs::exists(folder / "x"));
        EXPECT_FALSE(fs::exists(modelRoot() / "x"));
    }
}

TEST_F(LLMInstallerTest, AnArchiveOverItsLimitsIsRefusedForItsSizeAndNothingIsLeft)
{
    // 20 MiB of zeros pack into a few kilobytes: far more than 16 times the archive unpacks.
    testing::TestArchive archive;
    archive.folder("m").zeros("m/w", 20 << 20);
    auto error = failureOf(write("bomb.tar.gz", archive.bytes()));
    EXPECT_EQ(error.kind(), InstallError::Case::oversizedArchive);
    EXPECT_STREQ(error.what(), "The model archive unpacks to more than its size allows");
    EXPECT_EQ(leftovers(), std::set<std::string> { ".versions" });
}

TEST_F(LLMInstallerTest, TheDigestIsLowerCaseHexOfTheWholeFile)
{
    auto digestOf = [](const fs::path& file) {
        return testing::runOnMain(
            [&]() -> Async<std::string> { co_return co_await LLMInstaller::sha256Hex(file); });
    };
    EXPECT_EQ(
        digestOf(write("empty", "")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // Past one read of 1 MiB: a fault in the piecewise feed changes the digest.
    std::string large((1 << 20) + 3, 'a');
    auto sums = runProcess({ "/bin/sh", "-c",
        "sha256sum " + write("large", large).string() + " | cut -c1-64 > "
            + (folder / "large.sum").string() });
    ASSERT_TRUE(sums.succeeded());
    EXPECT_EQ(digestOf(folder / "large") + "\n", AtomicFile::read(folder / "large.sum").value());
    EXPECT_THROW(digestOf(folder / "missing"), std::system_error);
}

class TokenizerConfigTest : public LLMInstallerTest {
protected:
    fs::path config() const { return folder / "tokenizer_config.json"; }
};

TEST_F(TokenizerConfigTest, AMissingOrBackendClassBecomesPreTrainedWithSortedKeys)
{
    const char* cases[] = {
        R"({"zeta": 1, "tokenizer_class": "TokenizersBackend", "alpha": [true]})",
        R"({"zeta": 1, "tokenizer_class": "", "alpha": [true]})",
        R"({"zeta": 1, "tokenizer_class": 7, "alpha": [true]})",
        R"({"zeta": 1, "alpha": [true]})",
    };
    for (const auto* text : cases) {
        SCOPED_TRACE(text);
        AtomicFile::write(config(), text);
        LLMInstaller::normalizeTokenizerConfig(folder.path());
        auto written = AtomicFile::read(config()).value();
        auto document = nlohmann::json::parse(written);
        EXPECT_EQ(document["tokenizer_class"], "PreTrainedTokenizer");
        EXPECT_EQ(document["zeta"], 1);
        EXPECT_EQ(document["alpha"], nlohmann::json::array({ true }));
        auto alpha = written.find("\"alpha\"");
        auto tokenizer = written.find("\"tokenizer_class\"");
        auto zeta = written.find("\"zeta\"");
        EXPECT_TRUE(alpha < tokenizer && tokenizer < zeta) << written;
        EXPECT_NE(written.find('\n'), std::string::npos) << "pretty-printed";
    }
}

TEST_F(TokenizerConfigTest, OtherContentIsLeftByteForByte)
{
    const char* cases[] = {
        "{\"tokenizer_class\":\"Qwen2Tokenizer\",  \"b\":1}",
        "[{\"tokenizer_class\": \"TokenizersBackend\"}]",
        "{\"tokenizer_class\": \"TokenizersBackend\"",
    };
    for (const auto* text : cases) {
        SCOPED_TRACE(text);
        AtomicFile::write(config(), text);
        LLMInstaller::normalizeTokenizerConfig(folder.path());
        EXPECT_EQ(AtomicFile::read(config()), text);
    }
    fs::remove(config());
    LLMInstaller::normalizeTokenizerConfig(folder.path());
    EXPECT_FALSE(fs::exists(config()));
}

TEST_F(TokenizerConfigTest, UnpackingRepairsTheTierRootAndToleratesABrokenConfig)
{
    auto repaired = unpack(
        tarOf({ { "m/tokenizer_config.json", R"({"tokenizer_class": "TokenizersBackend"})" } }, { "m" }));
    EXPECT_EQ(nlohmann::json::parse(
                  AtomicFile::read(repaired / "tokenizer_config.json").value())["tokenizer_class"],
        "PreTrainedTokenizer");
    auto broken = unpack(tarOf({ { "m/tokenizer_config.json", "[1, 2" } }, { "m" }));
    EXPECT_EQ(AtomicFile::read(broken / "tokenizer_config.json"), "[1, 2");
}

TEST_F(TokenizerConfigTest, AConfigNestedTensOfThousandsDeepIsLeftAsItIsAndNoStagingRemains)
{
    const std::string deep = R"({"tokenizer_class": "TokenizersBackend", "x": )" + std::string(70'000, '[')
        + std::string(70'000, ']') + "}";
    auto unpacked = unpack(tarOf({ { "m/tokenizer_config.json", deep } }, { "m" }));
    EXPECT_EQ(AtomicFile::read(unpacked / "tokenizer_config.json"), deep);
    EXPECT_EQ(leftovers(), std::set<std::string> { ".versions" }) << "the staging folder is removed";
}

} // namespace
} // namespace tessary
