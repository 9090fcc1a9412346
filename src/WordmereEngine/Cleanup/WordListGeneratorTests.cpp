#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace wordmere {
namespace {

namespace fs = std::filesystem;

struct GeneratorRun {
    int exitCode = -1;
    std::string messages;
};

// Runs the build's word-list generator over sources in a folder of the test's own.
class WordListGeneratorRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() / ("wordmere-generator-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path source(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
        return folder_ / name;
    }

    GeneratorRun run(const std::string& sources) const
    {
        const std::string command
            = std::string(TESSARY_WORDLIST_GENERATOR) + " " + output().string() + " " + sources + " 2>&1";
        GeneratorRun result;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) {
            return result;
        }
        std::array<char, 256> buffer {};
        while (std::fgets(buffer.data(), int(buffer.size()), pipe) != nullptr) {
            result.messages += buffer.data();
        }
        const int status = ::pclose(pipe);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }

    fs::path output() const { return folder_ / "out" / "list.txt"; }

    std::string written() const
    {
        std::ifstream file(output(), std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }

    fs::path folder_;
};

TEST_F(WordListGeneratorRun, WritesTrimmedLowerCaseFoldedSortedWords)
{
    const fs::path utf8 = source("utf8", "  Apple  \r\nMöte\nSmith's\napple\n\nSEÑOR\u2028Zoo");
    const fs::path latin1 = source("latin1", "p\xe5\nB\xc5T\n");
    const GeneratorRun result = run("utf-8:wone:" + utf8.string() + " iso-8859-1:wtwo:" + latin1.string());
    EXPECT_EQ(result.exitCode, 0) << result.messages;
    EXPECT_EQ(written(), "apple\nbat\nbåt\nmote\nmöte\npa\npå\nsenor\nseñor\nzoo\n");
}

TEST_F(WordListGeneratorRun, FailsOnAMissingOrUndecodableSourceNamingItsPackage)
{
    const GeneratorRun missing = run("utf-8:wmissing:" + (folder_ / "absent").string());
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_NE(missing.messages.find((folder_ / "absent").string()), std::string::npos) << missing.messages;
    EXPECT_NE(missing.messages.find("wmissing"), std::string::npos) << missing.messages;

    const fs::path latin1 = source("latin1", "p\xe5\n");
    const GeneratorRun undecodable = run("utf-8:wswedish:" + latin1.string());
    EXPECT_NE(undecodable.exitCode, 0);
    EXPECT_NE(undecodable.messages.find(latin1.string()), std::string::npos) << undecodable.messages;
    EXPECT_NE(undecodable.messages.find("wswedish"), std::string::npos) << undecodable.messages;
    EXPECT_FALSE(fs::exists(output()));
}

} // namespace
} // namespace wordmere
