#include "Inference/ModelFileError.h"
#include "Inference/ParakeetModel.h"
#include "ReferenceCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tessary::inference {
namespace {

using testing::ReferenceArray;

// The tiny model, its damaged variants and numpy's reference, written once per test program by
// make_parakeet_reference.py through scripts/convert-parakeet-gguf.
class ParakeetFixtureFolder {
public:
    static const ParakeetFixtureFolder& instance()
    {
        static const ParakeetFixtureFolder folder;
        return folder;
    }
    ~ParakeetFixtureFolder() { std::filesystem::remove_all(path); }

    std::filesystem::path path;
    std::map<std::string, ReferenceArray> reference;

private:
    ParakeetFixtureFolder()
        : path(std::filesystem::temp_directory_path() / ("tessary-parakeet-" + std::to_string(::getpid())))
    {
        const std::string command = std::string(TESSARY_PYTHON3) + " " + TESSARY_SOURCE_DIR
            + "/src/Inference/tests/make_parakeet_reference.py " + TESSARY_SOURCE_DIR + " " + path.string();
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("make_parakeet_reference.py failed: " + command);
        std::ifstream in(path / "parakeet.bin", std::ios::binary);
        reference = testing::readReferenceArrays(in, "parakeet.bin");
    }
};

// A take of the reference with its lengths by the reference's formulas: valid feature frames
// floor((samples + 2 · (512 / 2) − 512) / 160), encoder steps three times ⌈frames / 2⌉.
struct ParakeetTake {
    const char* name;
    std::int64_t samples;
    std::int64_t frames;
    std::int64_t steps;
};

class ParakeetReference : public ::testing::TestWithParam<ParakeetTake> {
protected:
    static void SetUpTestSuite()
    {
        model = ParakeetModel::open(ParakeetFixtureFolder::instance().path / "tiny.gguf").release();
    }
    static void TearDownTestSuite()
    {
        delete model;
        model = nullptr;
    }

    const ReferenceArray& array(const std::string& key) const
    {
        return ParakeetFixtureFolder::instance().reference.at(std::string(GetParam().name) + "_" + key);
    }
    std::vector<std::int64_t> expectedTokens() const
    {
        std::vector<std::int64_t> tokens;
        for (float token : array("tokens").floats)
            tokens.push_back(std::int64_t(token));
        return tokens;
    }

    static inline ParakeetModel* model = nullptr;
};

TEST_P(ParakeetReference, FeaturesMatchNumpy)
{
    ASSERT_EQ(std::int64_t(array("samples").floats.size()), GetParam().samples);
    ASSERT_EQ(array("features").shape[0], GetParam().frames);
    ASSERT_EQ(array("encoded").shape[0], GetParam().steps);
    const auto features = model->features(array("samples").floats);
    EXPECT_EQ(std::int64_t(features.size()), GetParam().frames * 128);
    testing::expectNear(features, array("features").floats, 1e-4f, 1e-4f);
}

// numpy multiplies in float64 with the weights as the file holds them, and the model keeps its activations
// f32 for every product (its default), so only float rounding separates the two: features, encoder output
// and logits (values up to about 3) agree within 1e-4 absolute plus 1e-4 relative, for F32 and Q8_0 weights
// alike. Every step attends to the whole take, the 120 s one included.
TEST_P(ParakeetReference, EncoderOutputMatchesNumpy)
{
    const auto encoded = model->encode(array("features").floats);
    EXPECT_EQ(std::int64_t(encoded.size()), GetParam().steps * 64);
    testing::expectNear(encoded, array("encoded").floats, 1e-4f, 1e-4f);
}

TEST_P(ParakeetReference, JointLogitsOfTheFirstAndLastStepMatchNumpy)
{
    const auto& encoded = array("encoded").floats;
    auto& pool = model->pool();
    const auto start = model->prediction().start(pool);
    const auto prediction = model->joint().projectPrediction(start.output.data(), pool);
    const std::pair<std::int64_t, const char*> steps[]
        = { { 0, "first_logits" }, { GetParam().steps - 1, "last_logits" } };
    for (const auto& [step, key] : steps) {
        SCOPED_TRACE(key);
        const auto projected = model->joint().projectEncoder(encoded.data() + step * 64, 1, pool);
        std::vector<float> logits(std::size_t(model->joint().outputs()));
        model->joint().logits(projected.data(), prediction.data(), logits.data(), pool);
        testing::expectNear(logits, array(key).floats, 1e-4f, 1e-4f);
    }
}

// The takes whose decisions are clear of near ties, so float rounding cannot change a token.
class ParakeetDecodedReference : public ParakeetReference { };

TEST_P(ParakeetDecodedReference, TokensAndTextAreNumpys)
{
    const auto tokens = model->decode(array("encoded").floats);
    EXPECT_EQ(tokens, expectedTokens());
    const auto& text = array("text").bytes;
    EXPECT_EQ(model->transcribe(array("samples").floats), std::string(text.begin(), text.end()));
}

const ParakeetTake decidedTakes[] = { { "short", 24000, 150, 19 }, { "long", 72000, 450, 57 },
    { "tenth", 1600, 10, 2 }, { "third", 4800, 30, 4 }, { "second", 16000, 100, 13 }, { "hops", 5920, 37, 5 },
    { "hops_and_one", 5921, 37, 5 } };
const ParakeetTake minutesTake { "minutes", 1920000, 12000, 1500 };

std::string takeName(const ::testing::TestParamInfo<ParakeetTake>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Takes, ParakeetReference,
    ::testing::Values(decidedTakes[0], decidedTakes[1], decidedTakes[2], decidedTakes[3], decidedTakes[4],
        decidedTakes[5], decidedTakes[6], minutesTake),
    takeName);
INSTANTIATE_TEST_SUITE_P(Takes, ParakeetDecodedReference, ::testing::ValuesIn(decidedTakes), takeName);

// The largest difference over the largest reference magnitude, and the rms difference over the reference's
// rms.
void printRelativeErrors(
    const std::string& what, const std::vector<float>& actual, const std::vector<float>& expected)
{
    double largest = 0, largestDifference = 0, squares = 0, squaredDifferences = 0;
    for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i) {
        const double difference = double(actual[i]) - double(expected[i]);
        largest = std::max(largest, std::fabs(double(expected[i])));
        largestDifference = std::max(largestDifference, std::fabs(difference));
        squares += double(expected[i]) * expected[i];
        squaredDifferences += difference * difference;
    }
    std::cout << what << ": max " << largestDifference / largest << ", rms "
              << std::sqrt(squaredDifferences / squares) << " relative (largest reference value " << largest
              << ")" << std::endl;
}

// The same comparisons as ParakeetReference on a random-weight model of the real shape, F32 and Q8_0, written
// by bench/parakeet-real-shape-reference into the folder TESSARY_PARAKEET_REAL_SHAPE names (gigabytes, so
// only by hand). Prints the relative errors of every stage and take.
TEST(ParakeetRealShape, MatchesNumpyAtEveryTake)
{
    const char* folder = std::getenv("TESSARY_PARAKEET_REAL_SHAPE");
    if (!folder)
        GTEST_SKIP() << "TESSARY_PARAKEET_REAL_SHAPE names no folder";
    std::ifstream in(std::filesystem::path(folder) / "real-shape.bin", std::ios::binary);
    const auto reference = testing::readReferenceArrays(in, "real-shape.bin");
    std::vector<std::string> takes;
    for (const auto& [key, array] : reference) {
        if (key.ends_with("_samples"))
            takes.push_back(key.substr(0, key.size() - 8));
    }
    ASSERT_FALSE(takes.empty());
    for (const char* kind : { "f32", "q8_0" }) {
        const auto model = ParakeetModel::open(std::filesystem::path(folder) / (std::string(kind) + ".gguf"));
        auto& pool = model->pool();
        const auto start = model->prediction().start(pool);
        const auto prediction = model->joint().projectPrediction(start.output.data(), pool);
        for (const auto& take : takes) {
            const std::string name = std::string(kind) + " " + take;
            SCOPED_TRACE(name);
            const auto features = model->features(reference.at(take + "_samples").floats);
            printRelativeErrors(name + " features", features, reference.at(take + "_features").floats);
            testing::expectNear(features, reference.at(take + "_features").floats, 1e-4f, 1e-4f);
            const auto& expected = reference.at(std::string(kind) + "_" + take + "_encoded");
            const auto encoded = model->encode(reference.at(take + "_features").floats);
            printRelativeErrors(name + " encoder output", encoded, expected.floats);
            testing::expectNear(encoded, expected.floats, 1e-4f, 1e-4f);
            const std::int64_t steps = expected.shape[0];
            const std::int64_t width = expected.shape[1];
            const std::pair<std::int64_t, const char*> ends[]
                = { { 0, "first_logits" }, { steps - 1, "last_logits" } };
            for (const auto& [step, key] : ends) {
                const auto projected
                    = model->joint().projectEncoder(expected.floats.data() + step * width, 1, pool);
                std::vector<float> logits(std::size_t(model->joint().outputs()));
                model->joint().logits(projected.data(), prediction.data(), logits.data(), pool);
                const auto& expectedLogits = reference.at(std::string(kind) + "_" + take + "_" + key).floats;
                printRelativeErrors(name + " " + key, logits, expectedLogits);
                testing::expectNear(logits, expectedLogits, 1e-4f, 1e-4f);
            }
        }
    }
}

TEST(ParakeetModel, EmptyTakeIsEmptyText)
{
    auto model = ParakeetModel::open(ParakeetFixtureFolder::instance().path / "tiny.gguf");
    EXPECT_EQ(model->transcribe({}), "");
    // A take shorter than one hop has no valid frame, so no encoder step and no text.
    const std::vector<float> blip(159, 0.25f);
    EXPECT_TRUE(model->features(blip).empty());
    EXPECT_EQ(model->transcribe(blip), "");
}

// F32 linear weights are multiplied as they lie in the file, without the rounding of Q8_0.
TEST(ParakeetModel, EncoderWithF32WeightsMatchesNumpy)
{
    const auto& folder = ParakeetFixtureFolder::instance();
    const auto model = ParakeetModel::open(folder.path / "f32-linears.gguf");
    testing::expectNear(model->encode(folder.reference.at("short_features").floats),
        folder.reference.at("short_f32_encoded").floats, 1e-4f, 1e-4f);
}

// The joints of these files always pick one output with duration 0: a token is emitted at most 10 times on
// one step before the step moves on, and a blank of duration 0 moves on at once.
TEST(ParakeetModel, DecodingMovesOnFromAStepThatNeverAdvances)
{
    const auto& folder = ParakeetFixtureFolder::instance();
    const auto& encoded = folder.reference.at("short_encoded");
    const std::int64_t steps = encoded.shape[0];
    ASSERT_GT(steps, 1);

    const auto token = ParakeetModel::open(folder.path / "stuck-token.gguf");
    EXPECT_EQ(token->decode(encoded.floats), std::vector<std::int64_t>(std::size_t(10 * steps), 7));
    const auto blank = ParakeetModel::open(folder.path / "stuck-blank.gguf");
    EXPECT_TRUE(blank->decode(encoded.floats).empty());
}

TEST(ParakeetModel, DamagedFilesAreRefusedNamingWhatIsWrong)
{
    struct Case {
        const char* file;
        const char* field;
    };
    const Case cases[] = {
        { "wrong-architecture.gguf", "general.architecture" },
        { "missing-tensor.gguf", "tensor 'encoder.layers.1.self_attn.linear_k.weight'" },
        { "wrong-shape.gguf", "tensor 'joint.enc.weight'" },
        { "wrong-type.gguf", "tensor 'decoder.prediction.embed.weight'" },
        { "truncated.gguf", "" },
        { "no-such-file.gguf", "file" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            ParakeetModel::open(ParakeetFixtureFolder::instance().path / c.file);
            ADD_FAILURE() << "opened";
        } catch (const ModelFileError& error) {
            if (*c.field) {
                EXPECT_EQ(error.field(), c.field) << error.what();
            }
        }
    }
}

// An archive the converter cannot convert stops it with exit status 1, nothing written and one line naming
// the cause; a checkpoint that would run code on loading runs none.
TEST(ParakeetConverter, RefusesArchivesItCannotConvertWithOneLine)
{
    struct Case {
        const char* archive;
        const char* cause;
    };
    const Case cases[] = {
        { "hostile", "checkpoint refers to posix.system, which is not a tensor" },
        { "overreaching", "checkpoint tensor reaches past its storage" },
        { "no-weights", "the archive has no model_weights.ckpt" },
        { "no-encoder", "model_config.yaml has no 'encoder'" },
        { "not-a-tar", "not-a-tar.nemo is not a tar archive" },
        { "no-such-archive", "No such file or directory" },
    };
    const auto& folder = ParakeetFixtureFolder::instance().path;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        const auto output = folder / (std::string(c.archive) + ".gguf");
        const auto errors = folder / (std::string(c.archive) + ".stderr");
        const std::string command = std::string(TESSARY_PYTHON3) + " " + TESSARY_SOURCE_DIR
            + "/scripts/convert-parakeet-gguf " + (folder / (std::string(c.archive) + ".nemo")).string() + " "
            + output.string() + " 2>" + errors.string();
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_FALSE(std::filesystem::exists(output));
        std::ifstream in(errors);
        const std::string message { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
        EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
        EXPECT_EQ(message.rfind("convert-parakeet-gguf: ", 0), 0u) << message;
        EXPECT_NE(message.find(c.cause), std::string::npos) << message;
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "ran"));
}

} // namespace
} // namespace tessary::inference
