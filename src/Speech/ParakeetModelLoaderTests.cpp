#include "Platform/Speech/FakeSpeechRuntime.h"
#include "Speech/ParakeetModelLoader.h"
#include "Speech/SpeechTestSupport.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <latch>

namespace tessary {
namespace {

using platform::ComputeUnits;
using platform::FakeSpeechRuntime;

constexpr const char* partNames[]
    = { "Preprocessor.mlmodelc", "Encoder.mlmodelc", "Decoder.mlmodelc", "JointDecisionv3.mlmodelc" };

class ParakeetModelLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bundle = folder.root() / "bundle";
        for (auto name : partNames) {
            std::filesystem::create_directories(bundle / name);
            AtomicFile::write(bundle / name / "coremldata.bin", "model");
        }
        AtomicFile::write(bundle / "parakeet_vocab.json", R"({"0": "<blank>", "1": "hello", "-1": "x"})");
    }

    platform::SpeechModelSet load(ComputeUnits encoderUnits = ComputeUnits::cpuAndGPU)
    {
        return testing::runOnMain([&]() -> Async<platform::SpeechModelSet> {
            co_return co_await ParakeetModelLoader::load(runtime, bundle, encoderUnits);
        });
    }

    std::vector<std::string> loadedNames() const
    {
        std::vector<std::string> names;
        for (const auto& load : runtime.loads()) {
            names.push_back(load.name);
        }
        return names;
    }

    testing::SpeechTestFolder folder;
    std::filesystem::path bundle;
    FakeSpeechRuntime runtime;
    ScopedLogCapture logs;
};

TEST_F(ParakeetModelLoaderTest, LoadsEachPartWithItsOwnComputeUnits)
{
    auto models = load();
    ASSERT_EQ(loadedNames(), std::vector<std::string>(std::begin(partNames), std::end(partNames)));
    const ComputeUnits expected[] = { ComputeUnits::cpuOnly, ComputeUnits::cpuAndGPU,
        ComputeUnits::cpuAndNeuralEngine, ComputeUnits::cpuAndNeuralEngine };
    for (std::size_t index = 0; index < 4; ++index) {
        EXPECT_EQ(runtime.loads()[index].configuration,
            (platform::SpeechModelConfiguration { expected[index], true }));
    }
    EXPECT_EQ(models.configuration,
        (platform::SpeechModelConfiguration { ComputeUnits::cpuAndNeuralEngine, true }));
    EXPECT_EQ(models.encoder->folder().filename(), "Encoder.mlmodelc");
    EXPECT_EQ(models.joint->folder().filename(), "JointDecisionv3.mlmodelc");
    EXPECT_EQ(models.ctcHead, nullptr);
    EXPECT_EQ(models.vocabulary,
        (std::map<std::int64_t, std::string> { { -1, "x" }, { 0, "<blank>" }, { 1, "hello" } }));
    EXPECT_EQ(logs->count("parakeet: component=Encoder.mlmodelc units=1 loadMs="), 1u);
    EXPECT_EQ(logs->count("parakeet: local models loaded ms="), 1u);
}

TEST_F(ParakeetModelLoaderTest, TheEncoderTakesTheCallersUnits)
{
    load(ComputeUnits::cpuOnly);
    EXPECT_EQ(runtime.loads()[1].configuration.computeUnits, ComputeUnits::cpuOnly);
    EXPECT_EQ(runtime.loads()[2].configuration.computeUnits, ComputeUnits::cpuAndNeuralEngine);
}

TEST_F(ParakeetModelLoaderTest, AMissingPartStopsTheLoadThere)
{
    std::filesystem::remove(bundle / "Decoder.mlmodelc" / "coremldata.bin");
    EXPECT_THROW(load(), ParakeetModelLoader::LoadError);
    EXPECT_EQ(loadedNames(), (std::vector<std::string> { "Preprocessor.mlmodelc", "Encoder.mlmodelc" }));
}

TEST_F(ParakeetModelLoaderTest, ARuntimeLoadErrorPassesThroughUnchanged)
{
    runtime.failLoad("Encoder.mlmodelc", std::make_exception_ptr(std::runtime_error("model format")));
    EXPECT_THROW(
        {
            try {
                load();
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "model format");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_EQ(loadedNames().size(), 2u);
}

TEST_F(ParakeetModelLoaderTest, CancellationDuringAPartLoadEndsTheLoadWhenItReturns)
{
    std::optional<Task<platform::SpeechModelSet>> task;
    // The load runs on another thread and may reach the encoder before `task` is assigned here.
    std::latch assigned(1);
    runtime.onLoad([&](const std::string& name) {
        if (name == "Encoder.mlmodelc") {
            assigned.wait();
            task->cancel();
        }
    });
    task = spawn(SerialExecutor().executor(), [&]() -> Async<platform::SpeechModelSet> {
        co_return co_await ParakeetModelLoader::load(runtime, bundle, ComputeUnits::cpuAndGPU);
    });
    assigned.count_down();
    testing::pumpUntil([&] { return task->isFinished(); });
    EXPECT_THROW(task->get(), CancellationError);
    EXPECT_EQ(loadedNames(), (std::vector<std::string> { "Preprocessor.mlmodelc", "Encoder.mlmodelc" }));
}

TEST_F(ParakeetModelLoaderTest, AMissingVocabularyIsTheFileError)
{
    std::filesystem::remove(bundle / "parakeet_vocab.json");
    EXPECT_THROW(load(), std::system_error);
    EXPECT_TRUE(runtime.loads().empty());
}

TEST(ParakeetModelLoaderVocabulary, ChecksEveryKey)
{
    struct Case {
        const char* json;
        std::optional<std::size_t> entries; // nullopt: invalidInstallation
    };
    const Case cases[] = {
        { R"({"0": "a"})", 1 },
        { R"({"-1": "a", "2": "b"})", 2 },
        { R"({})", std::nullopt },
        { R"({"5": "a", "+5": "b"})", std::nullopt },
        { R"({"7": "a", "07": "b"})", std::nullopt },
        { R"({"x": "a"})", std::nullopt },
        { R"({"1.5": "a"})", std::nullopt },
        { R"({" 1": "a"})", std::nullopt },
        { R"({"99999999999999999999": "a"})", std::nullopt },
    };
    for (const auto& c : cases) {
        if (c.entries) {
            EXPECT_EQ(ParakeetModelLoader::parseVocabulary(c.json).size(), *c.entries) << c.json;
        } else {
            EXPECT_THROW(ParakeetModelLoader::parseVocabulary(c.json), ParakeetModelLoader::LoadError)
                << c.json;
        }
    }
}

TEST(ParakeetModelLoaderVocabulary, NotAnObjectOfStringsIsTheDecodingError)
{
    EXPECT_THROW(ParakeetModelLoader::parseVocabulary(R"(["a", "b"])"), nlohmann::json::type_error);
    EXPECT_THROW(ParakeetModelLoader::parseVocabulary(R"({"1": 2})"), nlohmann::json::type_error);
    EXPECT_THROW(ParakeetModelLoader::parseVocabulary("{"), nlohmann::json::parse_error);
    EXPECT_EQ(
        ParakeetModelLoader::LoadError().message(), "Speech model is incomplete. Re-download it in Models.");
}

TEST(ParakeetModelLoaderPrediction, RunsOneTranscriptionOfSilence)
{
    FakeSpeechRuntime runtime;
    auto manager = runtime.createManager({});
    testing::runOnMain(
        [&]() -> Async<void> { co_await ParakeetModelLoader::preparePrediction(runtime, *manager); });
    ASSERT_EQ(runtime.transcriptions().size(), 1u);
    auto transcription = runtime.transcriptions().front();
    EXPECT_EQ(transcription.samples, std::vector<float>(4800, 0.0f));
    EXPECT_EQ(transcription.decoderLayers, 2);
    EXPECT_FALSE(transcription.hadLanguage);
}

} // namespace
} // namespace tessary
