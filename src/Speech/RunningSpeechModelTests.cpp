#include "Platform/Speech/SpeechModelDescriptor.h"
#include "Speech/RunningSpeechModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tessary {
namespace {

class RunningSpeechModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = std::filesystem::temp_directory_path()
            / ("running-speech-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "system" / "en-us" / "nested");
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    void write(const std::filesystem::path& path, std::size_t bytes)
    {
        std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
    }

    std::filesystem::path root;
};

TEST_F(RunningSpeechModelTest, NamesTheModelThatRunsWithItsSizeOnDisk)
{
    const auto system = root / "system";
    write(system / "en-us" / "mdef", 100);
    write(system / "en-us" / "nested" / "means", 20);
    write(system / "cmudict-en-us.dict", 3);
    write(system / "en-us.lm.bin", 4);
    std::ofstream(root / "descriptor") << platform::SpeechModelDescriptor::systemEnglish(system).serialized();
    write(root / "model.gguf", 77);
    write(root / "not-a-descriptor", 5);
    std::ofstream(root / "other-recogniser") << R"({"recogniser": "other", "acousticModel": "a"})";

    struct Case {
        const char* file;
        RunningSpeechModel expected;
    };
    const Case cases[] = {
        { "descriptor", { RunningSpeechModel::embeddedName, true, 127 } },
        { "model.gguf", { RunningSpeechModel::parakeetName, false, 77 } },
        { "not-a-descriptor", { RunningSpeechModel::parakeetName, false, 5 } },
        { "other-recogniser", { RunningSpeechModel::parakeetName, false, 45 } },
        { "missing", { RunningSpeechModel::parakeetName, false, std::nullopt } },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RunningSpeechModel::at(root / c.file), c.expected) << c.file;
    }
}

TEST_F(RunningSpeechModelTest, AnEmbeddedModelWhoseFilesAreGoneCountsNothing)
{
    std::ofstream(root / "descriptor")
        << platform::SpeechModelDescriptor::systemEnglish(root / "absent").serialized();
    EXPECT_EQ(RunningSpeechModel::at(root / "descriptor"),
        (RunningSpeechModel { RunningSpeechModel::embeddedName, true, 0 }));
}

} // namespace
} // namespace tessary
