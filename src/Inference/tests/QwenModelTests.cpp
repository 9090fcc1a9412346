// The Qwen3 decoder against numpy's forward pass of the same tiny random models (tests/make_tiny_qwen.py):
// logits, greedy continuations, the key-value cache and the checks on a tier folder's files; and against the
// float64 pass of tests/qwen_exact_logits.py: logits and 30 greedy tokens of 4-bit, 8-bit and BF16 models.
#include "Inference/ActivationPrecision.h"
#include "Inference/ModelFileError.h"
#include "Inference/PromptPrefill.h"
#include "Inference/QwenModel.h"
#include "Inference/QwenTokenIterator.h"
#include "Inference/ThreadPool.h"
#include "Inference/tests/TinyQwenFixtures.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <numeric>
#include <random>
#include <span>
#include <utility>
#include <vector>

namespace tessary::inference {
namespace {

using testing::TinyQwenFixtures;

std::vector<KVCache*> qwenTestPointers(std::vector<KVCache>& caches)
{
    std::vector<KVCache*> pointers;
    for (auto& cache : caches)
        pointers.push_back(&cache);
    return pointers;
}

std::int32_t qwenTestArgmax(const float* logits, std::int64_t count)
{
    return std::int32_t(std::max_element(logits, logits + count) - logits);
}

// Greedy tokens after `prompt`, the prompt run in chunks of `step` tokens.
std::vector<std::int32_t> qwenTestGreedy(const QwenModel& model, std::vector<KVCache>& caches,
    std::vector<std::int32_t> prompt, int step, int count)
{
    auto pointers = qwenTestPointers(caches);
    std::vector<float> logits;
    for (std::size_t start = 0; start < prompt.size(); start += std::size_t(step)) {
        const std::size_t end = std::min(prompt.size(), start + std::size_t(step));
        logits = model.forward(std::span(prompt).subspan(start, end - start), pointers);
    }
    std::vector<std::int32_t> tokens;
    const auto vocab = model.config().vocabSize;
    for (int i = 0; i < count; ++i) {
        tokens.push_back(qwenTestArgmax(logits.data(), vocab));
        logits = model.forward(std::span(&tokens.back(), 1), pointers);
    }
    return tokens;
}

class QwenModelReference : public ::testing::TestWithParam<const char*> { };

// Each activation precision against its numpy reference. f32 activations and split int8 ones (off by at most
// 1/254 of a block's int8 step) meet numpy's f32 forward pass; int8 activations meet numpy's forward pass
// that rounds the activations of every 4-bit product to int8 blocks as ours does, and the script keeps only
// models whose activations all lie well away from a rounding midpoint, where f32 summation order could round
// one code the other way. So logits agree within 2e-5 of the largest but for the split rounding's small step.
// A code rounded the other way, a mis-rounded key or a wrong rotation lies far outside the bound.
constexpr float qwenLogitTolerance = 1e-3f;

struct QwenPrecisionCase {
    const char* name;
    ActivationPrecision precision;
    bool rounded;
};

constexpr QwenPrecisionCase qwenPrecisionCases[] = {
    { "f32 activations", ActivationPrecision::Float, false },
    { "split int8 activations", ActivationPrecision::SplitInt8, false },
    { "int8 activations", ActivationPrecision::Int8, true },
};

TEST_P(QwenModelReference, LogitsOfEveryPositionMatchNumpy)
{
    const auto& fixtures = TinyQwenFixtures::instance();
    const auto reference = fixtures.reference(GetParam());
    for (const auto& precision : qwenPrecisionCases) {
        SCOPED_TRACE(precision.name);
        const auto model
            = QwenModel::load(fixtures.folder(GetParam()), ThreadPool::shared(), precision.precision);
        auto caches = model->newCache();
        const auto rows = std::int64_t(reference.prompt.size());
        const auto logits = model->forward(reference.prompt, qwenTestPointers(caches), rows);
        const auto vocab = model->config().vocabSize;
        ASSERT_EQ(logits.size(), std::size_t(rows * vocab));
        for (std::int64_t t = 0; t < rows; ++t) {
            const auto& expected
                = (precision.rounded ? reference.int8Logits : reference.logits)[std::size_t(t)];
            float largest = 0;
            for (float value : expected)
                largest = std::max(largest, std::fabs(value));
            for (std::int64_t i = 0; i < vocab; ++i)
                ASSERT_NEAR(logits[std::size_t(t * vocab + i)], expected[std::size_t(i)],
                    qwenLogitTolerance * largest)
                    << "position " << t << " token " << i;
        }
        for (const auto& cache : caches)
            EXPECT_EQ(cache.length(), rows);
    }
}

TEST_P(QwenModelReference, CachedGreedyDecodingGivesNumpysTokens)
{
    const auto& fixtures = TinyQwenFixtures::instance();
    const auto reference = fixtures.reference(GetParam());
    for (const auto& precision : qwenPrecisionCases) {
        SCOPED_TRACE(precision.name);
        const auto model
            = QwenModel::load(fixtures.folder(GetParam()), ThreadPool::shared(), precision.precision);
        auto caches = model->newCache();
        const auto& expected = precision.rounded ? reference.int8Greedy : reference.greedy;
        EXPECT_EQ(qwenTestGreedy(*model, caches, reference.prompt, 512, int(expected.size())), expected);
    }
}

// The default precisions, int8 for the prompt and split int8 for its last position, keep the logits that
// choose the first token within the tolerance of bf16 arithmetic: 3.5 % rms of numpy's f32 logits.
TEST_P(QwenModelReference, TheDefaultPrefillKeepsTheFirstLogitsWithinBf16Tolerance)
{
    const auto& fixtures = TinyQwenFixtures::instance();
    const auto reference = fixtures.reference(GetParam());
    const auto model = QwenModel::load(fixtures.folder(GetParam()));
    auto caches = model->newCache();
    const auto logits = prefillPrompt(*model, reference.prompt, 512, qwenTestPointers(caches));
    const auto& expected = reference.logits.back();
    ASSERT_EQ(logits.size(), expected.size());
    double error = 0;
    double size = 0;
    for (std::size_t i = 0; i < logits.size(); ++i) {
        error += (double(logits[i]) - expected[i]) * (double(logits[i]) - expected[i]);
        size += double(expected[i]) * expected[i];
    }
    EXPECT_LT(std::sqrt(error / size), 0.035);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, QwenModelReference, ::testing::Values("tied4", "untied_f16", "mixed8", "sharded", "narrow"));

// rms(a − exact) / rms(exact).
double qwenTestRelativeRms(const std::vector<float>& a, const std::vector<double>& exact)
{
    double error = 0;
    double size = 0;
    for (std::size_t i = 0; i < exact.size(); ++i) {
        error += (double(a[i]) - exact[i]) * (double(a[i]) - exact[i]);
        size += exact[i] * exact[i];
    }
    return std::sqrt(error / size);
}

class QwenModelExact : public ::testing::TestWithParam<const char*> { };

// 4-bit, 8-bit and BF16 models of the language model's layer structure against the float64 forward pass of
// tests/qwen_exact_logits.py over the same files, the prompt prefilled as the token iterators prefill it: the
// prompt's last logits within the bound of each precision (f32 activations: the f16 key-value cache and f32
// sums leave under 0.07 %; the default's int8 prompt: the bf16 class, 3.5 %), and the 30 greedy tokens after
// it the exact ones. The fixture script keeps only models whose exact top-two gaps all exceed 2 % of the
// logits' rms, so a token that differs is a fault of ours (a position, a cache row, a norm), not a near-tie.
TEST_P(QwenModelExact, PromptLogitsAndThirtyGreedyTokensMatchTheFloat64Pass)
{
    const auto& fixtures = TinyQwenFixtures::instance();
    const auto exact = fixtures.exactGreedy(GetParam());
    ASSERT_EQ(exact.tokens.size(), 30u);
    struct Choice {
        const char* name;
        std::shared_ptr<const QwenModel> model;
        double rmsBound;
    };
    const Choice choices[] = {
        { "default precision", QwenModel::load(fixtures.exactFolder(GetParam())), 0.035 },
        { "f32 activations",
            QwenModel::load(fixtures.exactFolder(GetParam()), ThreadPool::shared(),
                ActivationPrecision::Float, ActivationPrecision::Float),
            0.005 },
    };
    for (const auto& [name, model, rmsBound] : choices) {
        SCOPED_TRACE(name);
        auto caches = model->newCache();
        const auto pointers = qwenTestPointers(caches);
        auto logits = prefillPrompt(*model, std::span<const std::int32_t>(exact.prompt), 512, pointers);
        ASSERT_EQ(logits.size(), exact.logits.size());
        EXPECT_LT(qwenTestRelativeRms(logits, exact.logits), rmsBound);
        std::vector<std::int32_t> tokens;
        while (tokens.size() < exact.tokens.size()) {
            tokens.push_back(qwenTestArgmax(logits.data(), model->config().vocabSize));
            logits = model->forward(std::span(&tokens.back(), 1), pointers);
        }
        EXPECT_EQ(tokens, exact.tokens);
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, QwenModelExact, ::testing::Values("exact4", "exact8", "exact_bf16"));

std::vector<std::int32_t> qwenTestLongPrompt(std::size_t length)
{
    std::mt19937 random(11);
    std::vector<std::int32_t> ids(length);
    for (auto& id : ids)
        id = std::int32_t(random() % 300);
    return ids;
}

TEST(QwenModelCache, PrefillInStepsGivesTheTokensOfTheWholePrompt)
{
    const auto model = QwenModel::load(TinyQwenFixtures::instance().folder("tied4"));
    const auto prompt = qwenTestLongPrompt(150);
    auto whole = model->newCache();
    const auto expected = qwenTestGreedy(*model, whole, prompt, 1000, 6);
    for (const int step : { 64, 512, 7 }) {
        auto stepped = model->newCache();
        EXPECT_EQ(qwenTestGreedy(*model, stepped, prompt, step, 6), expected) << "step " << step;
    }
}

// Every cached key and value of `caches`, layer after layer.
std::vector<float> qwenTestCacheContents(const std::vector<KVCache>& caches)
{
    std::vector<float> contents;
    for (const auto& cache : caches) {
        std::vector<float> keys(std::size_t(cache.length() * cache.rowSize()));
        std::vector<float> values(keys.size());
        cache.read(keys.data(), values.data());
        contents.insert(contents.end(), keys.begin(), keys.end());
        contents.insert(contents.end(), values.begin(), values.end());
    }
    return contents;
}

// A prompt goes through its products at the prompt precision but for its last position, whose logits choose
// the first token: that one is run at the precision of decoding. The int8 rounding moves this fixture's
// cached keys, so a prompt run at the wrong precision leaves other caches or other logits.
TEST(QwenModelPrecision, APromptRunsAtThePromptPrecisionAndItsLastPositionAtTheDecodingOne)
{
    const auto& fixtures = TinyQwenFixtures::instance();
    const auto folder = fixtures.folder("tied4");
    const auto prompt = fixtures.reference("tied4").prompt;
    const auto int8 = QwenModel::load(folder, ThreadPool::shared(), ActivationPrecision::Int8);
    const auto exact = QwenModel::load(
        folder, ThreadPool::shared(), ActivationPrecision::Float, ActivationPrecision::Float);
    const auto mixed = QwenModel::load(
        folder, ThreadPool::shared(), ActivationPrecision::Float, ActivationPrecision::Int8);

    auto rounded = int8->newCache();
    int8->forward(std::span(prompt).first(prompt.size() - 1), qwenTestPointers(rounded), 0);
    auto unrounded = exact->newCache();
    exact->forward(std::span(prompt).first(prompt.size() - 1), qwenTestPointers(unrounded), 0);
    ASSERT_NE(qwenTestCacheContents(rounded), qwenTestCacheContents(unrounded));
    auto prefilled = mixed->newCache();
    mixed->prefill(std::span(prompt).first(prompt.size() - 1), qwenTestPointers(prefilled));
    EXPECT_EQ(qwenTestCacheContents(prefilled), qwenTestCacheContents(rounded));

    const auto expected = exact->forward(std::span(prompt).last(1), qwenTestPointers(rounded));
    const auto roundedLast = int8->forward(std::span(prompt).last(1), qwenTestPointers(unrounded));
    ASSERT_NE(expected, roundedLast);
    auto stepped = mixed->newCache();
    EXPECT_EQ(prefillPrompt(*mixed, prompt, 4, qwenTestPointers(stepped)), expected);
    EXPECT_EQ(qwenTestCacheContents(stepped), qwenTestCacheContents(rounded));
}

TEST(QwenModelCache, AStoredPrefixPlusTheRestMatchesTheWholePrompt)
{
    const auto model = QwenModel::load(TinyQwenFixtures::instance().folder("narrow"));
    const auto prompt = qwenTestLongPrompt(100);
    auto whole = model->newCache();
    const auto wholeLogits = model->forward(prompt, qwenTestPointers(whole));

    auto prefix = model->newCache();
    model->forward(std::span(prompt).first(70), qwenTestPointers(prefix), 0);
    auto extended = prefix;
    for (auto& cache : extended)
        cache = cache.copy();
    const auto restLogits = model->forward(std::span(prompt).subspan(70), qwenTestPointers(extended));
    ASSERT_EQ(restLogits.size(), wholeLogits.size());
    for (std::size_t i = 0; i < restLogits.size(); ++i)
        ASSERT_NEAR(restLogits[i], wholeLogits[i], 1e-4f) << i;
    for (const auto& cache : prefix)
        EXPECT_EQ(cache.length(), 70) << "extending a copy changed its source";
}

TEST(QwenModelCache, CopiesAreIndependentBothWays)
{
    const auto model = QwenModel::load(TinyQwenFixtures::instance().folder("tied4"));
    const auto prompt = qwenTestLongPrompt(20);
    auto source = model->newCache();
    model->forward(std::span(prompt).first(10), qwenTestPointers(source), 0);
    std::vector<KVCache> copy;
    for (const auto& cache : source)
        copy.push_back(cache.copy());

    // Extend the source with other tokens first: the copy must still continue as the source would have.
    const std::vector<std::int32_t> other { 5, 6, 7, 8 };
    model->forward(other, qwenTestPointers(source), 0);
    const auto fromCopy = model->forward(std::span(prompt).subspan(10), qwenTestPointers(copy));
    auto fresh = model->newCache();
    const auto expected = model->forward(prompt, qwenTestPointers(fresh));
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_NEAR(fromCopy[i], expected[i], 1e-4f) << i;
    EXPECT_EQ(source.front().length(), 14);
    EXPECT_EQ(copy.front().length(), 20);
}

TEST(QwenModelCache, KeysAndValuesAreStoredAsHalfFloats)
{
    KVCache cache(1, 2);
    const float keys[] = { 1.0009765625f + 1e-4f, -3.0f };
    const float values[] = { 65504.0f, 1e-8f };
    cache.append(keys, values, 1);
    float readKeys[2];
    float readValues[2];
    cache.read(readKeys, readValues);
    EXPECT_EQ(readKeys[0], 1.0009765625f);
    EXPECT_EQ(readKeys[1], -3.0f);
    EXPECT_EQ(readValues[0], 65504.0f);
    EXPECT_EQ(readValues[1], 0.0f);
}

// Positions read back by range, as threads of the pool read a long cache, are the same slices of the whole:
// within one appended run, across runs, empty.
TEST(QwenModelCache, ARangeOfPositionsIsTheSliceOfTheWholeCache)
{
    KVCache cache(2, 4);
    std::int64_t written = 0;
    for (const std::int64_t run : { 3, 1, 4 }) {
        std::vector<float> keys(std::size_t(run * cache.rowSize()));
        std::vector<float> values(keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            keys[i] = float(written * cache.rowSize() + std::int64_t(i));
            values[i] = -keys[i];
        }
        cache.append(keys.data(), values.data(), run);
        written += run;
    }
    std::vector<float> allKeys(std::size_t(written * cache.rowSize()));
    std::vector<float> allValues(allKeys.size());
    cache.read(allKeys.data(), allValues.data());
    for (std::size_t i = 0; i < allKeys.size(); ++i)
        ASSERT_EQ(allKeys[i], float(i));
    const std::pair<std::int64_t, std::int64_t> ranges[]
        = { { 0, 8 }, { 1, 2 }, { 2, 5 }, { 3, 4 }, { 4, 8 }, { 5, 5 } };
    for (const auto& [begin, end] : ranges) {
        SCOPED_TRACE(std::to_string(begin) + " to " + std::to_string(end));
        const auto size = std::size_t((end - begin) * cache.rowSize());
        std::vector<float> keys(size + 1, 7.5f);
        std::vector<float> values(size + 1, 7.5f);
        cache.read(begin, end, keys.data(), values.data());
        const auto first = allKeys.begin() + begin * cache.rowSize();
        EXPECT_TRUE(std::equal(keys.begin(), keys.begin() + std::ptrdiff_t(size), first));
        EXPECT_TRUE(std::equal(values.begin(), values.begin() + std::ptrdiff_t(size),
            allValues.begin() + begin * cache.rowSize()));
        EXPECT_EQ(keys[size], 7.5f) << "written past the range";
    }
}

// Overwrites row `to` of every tensor of module `path` (weight, scales, biases) in a single-file fixture with
// row `from`: the two tokens then have one embedding and, the embeddings being tied, equal logits.
void qwenTestCopyRow(
    const std::filesystem::path& file, const std::string& path, std::int64_t from, std::int64_t to)
{
    std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
    std::uint64_t headerSize = 0;
    stream.read(reinterpret_cast<char*>(&headerSize), 8);
    std::string text(headerSize, '\0');
    stream.read(text.data(), std::streamsize(headerSize));
    const auto header = nlohmann::json::parse(text);
    for (const char* part : { ".weight", ".scales", ".biases" }) {
        const auto& entry = header.at(path + part);
        const auto begin = entry.at("data_offsets")[0].get<std::int64_t>();
        const auto size = entry.at("data_offsets")[1].get<std::int64_t>() - begin;
        const auto rowBytes = size / entry.at("shape")[0].get<std::int64_t>();
        std::string row(std::size_t(rowBytes), '\0');
        stream.seekg(std::streamoff(8 + headerSize + begin + from * rowBytes));
        stream.read(row.data(), rowBytes);
        stream.seekp(std::streamoff(8 + headerSize + begin + to * rowBytes));
        stream.write(row.data(), rowBytes);
    }
}

TEST(QwenModelGreedy, EqualLogitsGoToTheLowestId)
{
    const auto reference = TinyQwenFixtures::instance().reference("tied4");
    const std::int32_t best = reference.greedy.front();
    // Two ids the prompt does not hold, one below the greedy token and one above it.
    const auto unused = [&](std::int32_t id, int direction) {
        while (std::count(reference.prompt.begin(), reference.prompt.end(), id))
            id += direction;
        return id;
    };
    for (const std::int32_t twin : { unused(best - 1, -1), unused(best + 1, 1) }) {
        const auto folder = TinyQwenFixtures::instance().copy("tied4", "tie");
        qwenTestCopyRow(folder / "model.safetensors", "model.embed_tokens", best, twin);
        const auto model = QwenModel::load(folder);
        QwenTokenIterator iterator(model, model->newCache(), reference.prompt, 512, 1);
        EXPECT_EQ(iterator.next(), std::min(best, twin)) << "tie of " << best << " and " << twin;
    }
}

TEST(QwenModelInput, ATokenOutsideTheVocabularyIsRefused)
{
    const auto model = QwenModel::load(TinyQwenFixtures::instance().folder("tied4"));
    auto caches = model->newCache();
    const std::vector<std::int32_t> ids { 1, 320 };
    EXPECT_THROW(model->forward(ids, qwenTestPointers(caches)), std::invalid_argument);
}

// ---- refused folders
// ----------------------------------------------------------------------------------------

void qwenTestEditConfig(const std::filesystem::path& folder, const std::function<void(nlohmann::json&)>& edit)
{
    nlohmann::json config;
    {
        std::ifstream in(folder / "config.json");
        config = nlohmann::json::parse(in);
    }
    edit(config);
    std::ofstream(folder / "config.json") << config.dump();
}

// A safetensors file of one BF16 vector of `size` zeros named `name`.
void qwenTestWriteExtraTensor(const std::filesystem::path& path, const std::string& name, std::int64_t size)
{
    nlohmann::json header;
    header[name] = { { "dtype", "BF16" }, { "shape", { size } }, { "data_offsets", { 0, size * 2 } } };
    const std::string text = header.dump();
    const std::uint64_t length = text.size();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&length), 8);
    out << text << std::string(std::size_t(size * 2), '\0');
}

// Rewrites the header of a safetensors file with `edit` applied; the data stays as it is.
void qwenTestEditHeader(const std::filesystem::path& path, const std::function<void(nlohmann::json&)>& edit)
{
    std::ifstream in(path, std::ios::binary);
    std::uint64_t length = 0;
    in.read(reinterpret_cast<char*>(&length), 8);
    std::string text(length, '\0');
    in.read(text.data(), std::streamsize(length));
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    auto header = nlohmann::json::parse(text);
    edit(header);
    text = header.dump();
    length = text.size();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&length), 8);
    out << text << data;
}

struct QwenRefusal {
    const char* name;
    std::function<void(const std::filesystem::path&)> breakFolder;
    // Text the error must contain: the file and key, or the tensor.
    const char* names;
};

void qwenTestRemoveKey(const std::filesystem::path& folder, const char* key)
{
    qwenTestEditConfig(folder, [key](nlohmann::json& c) { c.erase(key); });
}

const std::vector<QwenRefusal>& qwenRefusals()
{
    using Json = nlohmann::json;
    static const std::vector<QwenRefusal> cases {
        { "missing key", [](auto f) { qwenTestRemoveKey(f, "head_dim"); }, "config.json key 'head_dim'" },
        { "mistyped key", [](auto f) { qwenTestEditConfig(f, [](Json& c) { c["hidden_size"] = "64"; }); },
            "config.json key 'hidden_size'" },
        { "other model", [](auto f) { qwenTestEditConfig(f, [](Json& c) { c["model_type"] = "llama"; }); },
            "key 'model_type'" },
        { "scaled rope",
            [](auto f) {
                qwenTestEditConfig(f, [](Json& c) { c["rope_scaling"] = { { "type", "yarn" } }; });
            },
            "key 'rope_scaling'" },
        { "biases", [](auto f) { qwenTestEditConfig(f, [](Json& c) { c["attention_bias"] = true; }); },
            "key 'attention_bias'" },
        { "three bits", [](auto f) { qwenTestEditConfig(f, [](Json& c) { c["quantization"]["bits"] = 3; }); },
            "key 'quantization.bits'" },
        { "group of 16",
            [](auto f) { qwenTestEditConfig(f, [](Json& c) { c["quantization"]["group_size"] = 16; }); },
            "key 'quantization.group_size'" },
        { "other mode",
            [](auto f) { qwenTestEditConfig(f, [](Json& c) { c["quantization"]["mode"] = "mxfp4"; }); },
            "key 'quantization.mode'" },
        { "misshaped tensor",
            [](auto f) { qwenTestEditConfig(f, [](Json& c) { c["intermediate_size"] = 192; }); },
            "tensor 'model.layers.0.mlp.gate_proj.weight'" },
        { "missing tensor",
            [](auto f) { qwenTestEditConfig(f, [](Json& c) { c["num_hidden_layers"] = 3; }); },
            "tensor 'model.layers.2.input_layernorm.weight'" },
        { "unknown tensor",
            [](auto f) {
                qwenTestWriteExtraTensor(f / "extra.safetensors", "model.layers.0.self_attn.q_proj.bias", 64);
            },
            "tensor 'model.layers.0.self_attn.q_proj.bias'" },
        { "dense module with scales",
            [](auto f) {
                qwenTestEditConfig(
                    f, [](Json& c) { c["quantization"]["model.layers.0.mlp.up_proj"] = false; });
            },
            "tensor 'model.layers.0.mlp.up_proj.scales'" },
        { "misshaped scales",
            [](auto f) {
                // One scale per row and group, but laid out as rows × 2 half groups.
                qwenTestEditHeader(f / "model.safetensors", [](Json& h) {
                    h["model.layers.0.self_attn.o_proj.scales"]["shape"] = { 32, 2 };
                    h["model.layers.0.self_attn.o_proj.biases"]["shape"] = { 32, 2 };
                });
            },
            "tensor 'model.layers.0.self_attn.o_proj.scales'" },
        { "no weights", [](auto f) { std::filesystem::remove(f / "model.safetensors"); }, ".safetensors" },
        { "nested 70,000 deep",
            [](auto f) {
                std::ofstream(f / "config.json")
                    << "{\"model_type\":" + std::string(70'000, '[') + std::string(70'000, ']') + "}";
            },
            "config.json is nested more than 64 levels deep" },
        // The rotary table is sized by head_dim: 2^40 would ask for 4 TB before any tensor was looked at.
        { "huge head size",
            [](auto f) { qwenTestEditConfig(f, [](Json& c) { c["head_dim"] = std::int64_t(1) << 40; }); },
            "tensor 'model.layers.0.self_attn.q_norm.weight' does not have the shape [1099511627776]" },
        { "heads times head size beyond 64 bits",
            [](auto f) {
                qwenTestEditConfig(f, [](Json& c) {
                    c["num_attention_heads"] = std::int64_t(1) << 62;
                    c["num_key_value_heads"] = 1;
                });
            },
            "config.json key 'head_dim' makes a shape too large to compute" },
    };
    return cases;
}

TEST(QwenModelRefusal, BadFoldersNameTheFileAndKeyOrTheTensor)
{
    for (const auto& refusal : qwenRefusals()) {
        const auto folder = TinyQwenFixtures::instance().copy("tied4", "refusal");
        refusal.breakFolder(folder);
        try {
            QwenModel::load(folder);
            ADD_FAILURE() << refusal.name << ": loaded";
        } catch (const ModelFileError& error) {
            EXPECT_NE(error.message().find(refusal.names), std::string::npos)
                << refusal.name << ": " << error.message();
        }
    }
}

TEST(QwenModelRefusal, AHeadBesideTiedEmbeddingsIsIgnored)
{
    const auto folder = TinyQwenFixtures::instance().copy("tied4", "tied-with-head");
    qwenTestWriteExtraTensor(folder / "head.safetensors", "lm_head.weight", 64);
    std::ofstream(folder / "pytorch_model.bin") << "never opened";
    const auto model = QwenModel::load(folder);
    const auto reference = TinyQwenFixtures::instance().reference("tied4");
    auto caches = model->newCache();
    EXPECT_EQ(qwenTestGreedy(*model, caches, reference.prompt, 512, 6), reference.greedy);
}

} // namespace
} // namespace tessary::inference
