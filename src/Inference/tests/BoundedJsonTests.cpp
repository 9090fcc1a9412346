#include "Inference/BoundedJson.h"
#include "Inference/BoundedJsonError.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>

namespace tessary::inference {
namespace {

// `levels` arrays or objects inside one another around a number.
std::string nested(int levels, bool objects = false)
{
    std::string text;
    for (int i = 0; i < levels; ++i) {
        text += objects ? "{\"a\":" : "[";
    }
    text += "1";
    for (int i = 0; i < levels; ++i) {
        text += objects ? "}" : "]";
    }
    return text;
}

std::string problemOf(const std::function<void()>& read)
{
    try {
        read();
    } catch (const BoundedJsonError& error) {
        return error.problem();
    }
    return "accepted";
}

TEST(BoundedJson, NestingUpToTheLimitIsReadAndOneLevelMoreIsRefused)
{
    EXPECT_EQ(BoundedJson::parse(nested(64)).flatten().begin().value(), 1);
    EXPECT_EQ(BoundedJson::parse(nested(64, true)).flatten().begin().value(), 1);
    EXPECT_EQ(problemOf([] { BoundedJson::parse(nested(65)); }), "is nested more than 64 levels deep");
    EXPECT_EQ(problemOf([] { BoundedJson::parse(nested(65, true)); }), "is nested more than 64 levels deep");
    EXPECT_EQ(problemOf([] { BoundedJson::parse(nested(3), 2); }), "is nested more than 2 levels deep");
}

TEST(BoundedJson, DocumentsNestedTensOfThousandsDeepAreRefusedWithoutExhaustingTheStack)
{
    const std::string deep = "{\"model\":" + nested(200'000) + "}";
    EXPECT_EQ(problemOf([&] { BoundedJson::parse(deep); }), "is nested more than 64 levels deep");
    EXPECT_EQ(
        problemOf([] { BoundedJson::parse(nested(200'000, true)); }), "is nested more than 64 levels deep");
}

TEST(BoundedJson, TextThatIsNotJsonIsRefused)
{
    for (const char* text : { "", "{", "{\"a\":}", "[1,]", "nul" }) {
        EXPECT_EQ(problemOf([&] { BoundedJson::parse(text); }), "is not valid JSON") << text;
    }
}

class BoundedJsonFile : public ::testing::Test {
protected:
    std::filesystem::path write(const std::string& name, const std::string& text)
    {
        auto path = folder_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    void SetUp() override
    {
        std::string pattern
            = (std::filesystem::temp_directory_path() / "tessary-bounded-json-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path folder_;
};

TEST_F(BoundedJsonFile, FileUpToTheSizeLimitIsReadAndALargerOneRefused)
{
    const auto path = write("config.json", "{\"key\": \"value\"}");
    const auto size = std::filesystem::file_size(path);
    EXPECT_EQ(BoundedJson::readFile(path, size)["key"], "value");
    EXPECT_EQ(problemOf([&] { BoundedJson::readFile(path, size - 1); }),
        "is larger than " + std::to_string(size - 1) + " bytes");
}

TEST_F(BoundedJsonFile, LinkToARegularFileIsFollowed)
{
    const auto target = write("real.json", "[1, 2]");
    std::filesystem::create_symlink(target, folder_ / "link.json");
    EXPECT_EQ(BoundedJson::readFile(folder_ / "link.json", 100).size(), 2u);
}

TEST_F(BoundedJsonFile, FifosDevicesAndFoldersAreRefusedWithoutBeingRead)
{
    // Nothing ever writes to the FIFO: reading it would wait forever.
    ASSERT_EQ(::mkfifo((folder_ / "fifo.json").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", folder_ / "zero.json");
    std::filesystem::create_directory(folder_ / "folder.json");
    for (const char* name : { "fifo.json", "zero.json", "folder.json" }) {
        EXPECT_EQ(problemOf([&] { BoundedJson::readFile(folder_ / name, 1 << 20); }), "is not a regular file")
            << name;
    }
}

TEST_F(BoundedJsonFile, MissingFileCannotBeRead)
{
    EXPECT_EQ(problemOf([&] { BoundedJson::readFile(folder_ / "missing.json", 100); }),
        "cannot be read (No such file or directory)");
}

TEST_F(BoundedJsonFile, DeepFileIsRefused)
{
    const auto path = write("tokenizer.json", nested(70'000));
    EXPECT_EQ(problemOf([&] { BoundedJson::readFile(path, 1 << 20); }), "is nested more than 64 levels deep");
}

} // namespace
} // namespace tessary::inference
