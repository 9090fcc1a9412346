// The CPU runtime on the tiny random Qwen3 tiers of tests/make_tiny_qwen.py: loading a container, the model
// behind the runtime interface (caches, iterators, refused parameters), streaming generations and the polish
// engine on top of it.
#include "Foundation/Logger.h"
#include "Inference/tests/TinyQwenFixtures.h"
#include "Platform/Crypto/Sha256.h"
#include "Polish/AcceleratorMemory.h"
#include "Polish/ChatPrompt.h"
#include "Polish/CpuLanguageModelRuntime.h"
#include "Polish/LanguageModel.h"
#include "Polish/LanguageModelError.h"
#include "Polish/MLXPolishEngine.h"
#include "Polish/ModelContainer.h"
#include "Polish/TokenIterator.h"
#include "Polish/Tokenizer.h"
#include "Polish/TokenizerError.h"
#include "support/MainLoop.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <future>
#include <random>

namespace tessary {
namespace {

using inference::testing::TinyQwenFixtures;

struct CpuRuntimeTestRun {
    std::string text;
    std::vector<std::string> chunks;
    std::optional<GenerationCompletion> completion;
};

class CpuLanguageModelRuntimeTest : public ::testing::Test {
protected:
    std::shared_ptr<ModelContainer> load(const std::filesystem::path& folder)
    {
        return testing::runOnMain([&]() -> Async<std::shared_ptr<ModelContainer>> {
            co_return co_await runtime->loadContainer(folder, *tokenizers);
        });
    }

    ModelContext& context(ModelContainer& container)
    {
        return *testing::runOnMain([&]() -> Async<ModelContext*> {
            co_return co_await container.perform([](ModelContext& c) { return &c; });
        });
    }

    // Plays a generation to its end.
    CpuRuntimeTestRun generate(
        ModelContext& c, std::unique_ptr<TokenIterator> iterator, const ModelConfiguration& configuration)
    {
        return testing::runOnMain([&]() -> Async<CpuRuntimeTestRun> {
            auto task = runtime->startGeneration(3, configuration, c.tokenizer, std::move(iterator));
            CpuRuntimeTestRun run;
            while (auto event = co_await task.events().next()) {
                if (const auto* chunk = std::get_if<GenerationChunk>(&*event)) {
                    run.text += chunk->text;
                    run.chunks.push_back(chunk->text);
                } else {
                    run.completion = std::get<GenerationCompletion>(*event);
                }
            }
            co_await task.join();
            co_return run;
        });
    }

    static GenerateParameters budget(int tokens)
    {
        GenerateParameters parameters;
        parameters.maxTokens = tokens;
        return parameters;
    }

    std::shared_ptr<CpuLanguageModelRuntime> runtime = std::make_shared<CpuLanguageModelRuntime>();
    std::shared_ptr<TokenizerLoader> tokenizers = CpuLanguageModelRuntime::tokenizerFacility();
    const TinyQwenFixtures& fixtures = TinyQwenFixtures::instance();
};

TEST_F(CpuLanguageModelRuntimeTest, LoadsATierWithItsTokenizerAndEndTokens)
{
    auto container = load(fixtures.folder("untied_f16"));
    auto& c = context(*container);
    EXPECT_EQ(c.configuration.directory, fixtures.folder("untied_f16"));
    EXPECT_EQ(c.configuration.extraEOSTokens, (std::set<std::string> { "<|endoftext|>", "<|im_end|>" }));
    EXPECT_EQ(c.tokenizer->eosToken(), (SpecialToken { "<|im_end|>", 314 }));
    EXPECT_EQ(c.tokenizer->encode("<|im_start|>the", false), (std::vector<TokenID> { 313, 116, 257 }));
    EXPECT_THROW(c.tokenizer->applyChatTemplate({}), TokenizerError);
    EXPECT_EQ(c.model->newCache({}).size(), 2u);
}

TEST_F(CpuLanguageModelRuntimeTest, ABrokenTierFailsNamingTheKey)
{
    const auto folder = fixtures.copy("tied4", "runtime-broken");
    std::ofstream(folder / "config.json") << R"({"model_type": "qwen3"})";
    try {
        load(folder);
        FAIL() << "loaded";
    } catch (const LanguageModelError& error) {
        EXPECT_EQ(error.errorCase(), LanguageModelError::Case::loadFailed);
        EXPECT_NE(error.message().find("config.json key 'hidden_size'"), std::string::npos)
            << error.message();
    }
    const auto noTokenizer = fixtures.copy("tied4", "runtime-no-tokenizer");
    std::filesystem::remove(noTokenizer / "tokenizer.json");
    EXPECT_THROW(load(noTokenizer), TokenizerError);
}

TEST_F(CpuLanguageModelRuntimeTest, AGenerationConfigNestedTensOfThousandsDeepFailsTheLoad)
{
    const auto folder = fixtures.copy("tied4", "runtime-deep-generation-config");
    std::ofstream(folder / "generation_config.json")
        << "{\"eos_token_id\": " + std::string(70'000, '[') + std::string(70'000, ']') + "}";
    try {
        load(folder);
        FAIL() << "loaded";
    } catch (const LanguageModelError& error) {
        EXPECT_EQ(error.errorCase(), LanguageModelError::Case::loadFailed);
        EXPECT_NE(error.message().find("generation_config.json is nested more than 64 levels deep"),
            std::string::npos)
            << error.message();
    }
}

TEST_F(CpuLanguageModelRuntimeTest, StreamsTheGreedyTokensAsTextUntilTheBudget)
{
    const auto reference = fixtures.reference("tied4");
    auto container = load(fixtures.folder("tied4"));
    auto& c = context(*container);
    auto iterator = c.model->makeTokenIterator({ reference.prompt }, std::nullopt, budget(6));
    const auto run = generate(c, std::move(iterator), c.configuration);
    EXPECT_EQ(run.text, c.tokenizer->decode(reference.greedy, true));
    ASSERT_TRUE(run.completion);
    EXPECT_EQ(run.completion->generatedTokenCount, 6);
    EXPECT_EQ(run.completion->stopReason, GenerationStopReason::tokenBudget);
}

TEST_F(CpuLanguageModelRuntimeTest, StopsAtAnExtraEndTextWithoutCountingIt)
{
    const auto reference = fixtures.reference("mixed8");
    auto container = load(fixtures.folder("mixed8"));
    auto& c = context(*container);
    // The first greedy token that did not come before stands in for an end token.
    std::size_t end = 1;
    while (std::count(
        reference.greedy.begin(), reference.greedy.begin() + std::ptrdiff_t(end), reference.greedy[end]))
        ++end;
    auto configuration = c.configuration;
    configuration.extraEOSTokens.insert(*c.tokenizer->idToToken(reference.greedy[end]));
    const auto run = generate(
        c, c.model->makeTokenIterator({ reference.prompt }, std::nullopt, budget(20)), configuration);
    ASSERT_TRUE(run.completion);
    EXPECT_EQ(run.completion->stopReason, GenerationStopReason::natural);
    EXPECT_EQ(run.completion->generatedTokenCount, int(end));
    const std::vector<TokenID> before(
        reference.greedy.begin(), reference.greedy.begin() + std::ptrdiff_t(end));
    EXPECT_EQ(run.text, c.tokenizer->decode(before, true));
}

void cpuRuntimeTestEditJson(
    const std::filesystem::path& path, const std::function<void(nlohmann::json&)>& edit)
{
    nlohmann::json document;
    {
        std::ifstream in(path);
        document = nlohmann::json::parse(in);
    }
    edit(document);
    std::ofstream(path) << document.dump();
}

struct CpuRuntimeTestEndSource {
    const char* name;
    // Makes `end` (its id and its token text) an end token of the tier in `folder`.
    std::function<void(const std::filesystem::path& folder, TokenID end, const std::string& text)> declare;
};

TEST_F(CpuLanguageModelRuntimeTest, EndsAtTheEndTokenOfEachFileThatNamesOne)
{
    const auto reference = fixtures.reference("tied4");
    const auto plain = load(fixtures.folder("tied4"));
    const auto& tokenizer = *context(*plain).tokenizer;
    const TokenID endOfText = *tokenizer.tokenToID("<|endoftext|>");
    ASSERT_EQ(std::count(reference.greedy.begin(), reference.greedy.end(), endOfText), 0);
    std::size_t end = 1;
    while (std::count(
        reference.greedy.begin(), reference.greedy.begin() + std::ptrdiff_t(end), reference.greedy[end]))
        ++end;
    const std::string endText = *tokenizer.idToToken(reference.greedy[end]);

    using Json = nlohmann::json;
    const std::vector<CpuRuntimeTestEndSource> sources {
        { "none", [](auto, auto, auto) {} },
        { "config.json",
            [](auto folder, TokenID id, auto) {
                cpuRuntimeTestEditJson(folder / "config.json", [id](Json& c) { c["eos_token_id"] = id; });
            } },
        { "generation_config.json",
            [endOfText](auto folder, TokenID id, auto) {
                std::ofstream(folder / "generation_config.json")
                    << Json { { "eos_token_id", { endOfText, id } } }.dump();
            } },
        { "tokenizer_config.json",
            [](auto folder, auto, const std::string& text) {
                cpuRuntimeTestEditJson(
                    folder / "tokenizer_config.json", [&text](Json& c) { c["eos_token"] = text; });
            } },
    };
    for (const auto& source : sources) {
        // Every file names <|endoftext|>, which the greedy tokens never reach, but the one under test.
        const auto folder = fixtures.copy("tied4", std::string("runtime-end-") + source.name);
        cpuRuntimeTestEditJson(
            folder / "config.json", [endOfText](Json& c) { c["eos_token_id"] = endOfText; });
        std::ofstream(folder / "generation_config.json") << Json { { "eos_token_id", endOfText } }.dump();
        cpuRuntimeTestEditJson(
            folder / "tokenizer_config.json", [](Json& c) { c["eos_token"] = "<|endoftext|>"; });
        source.declare(folder, reference.greedy[end], endText);

        auto container = load(folder);
        auto& c = context(*container);
        const auto run = generate(c,
            c.model->makeTokenIterator(
                { reference.prompt }, std::nullopt, budget(int(reference.greedy.size()))),
            c.configuration);
        ASSERT_TRUE(run.completion) << source.name;
        if (std::string_view(source.name) == "none") {
            EXPECT_EQ(run.completion->stopReason, GenerationStopReason::tokenBudget);
            EXPECT_EQ(run.completion->generatedTokenCount, int(reference.greedy.size()));
            continue;
        }
        EXPECT_EQ(run.completion->stopReason, GenerationStopReason::natural) << source.name;
        EXPECT_EQ(run.completion->generatedTokenCount, int(end)) << source.name;
    }
}

// Yields the ids it was given; cancels the generation when it is asked for the token after `cancelAfter`,
// once the test has handed it the generation's handle.
class CpuRuntimeTestCancellingIterator final : public TokenIterator {
public:
    CpuRuntimeTestCancellingIterator(
        std::vector<TokenID> ids, int cancelAfter, std::shared_future<GenerationTask> task)
        : ids_(std::move(ids))
        , cancelAfter_(cancelAfter)
        , task_(std::move(task))
    {
    }

    std::optional<TokenID> next() override
    {
        if (given_ == cancelAfter_)
            task_.get().cancel();
        if (given_ == int(ids_.size()))
            return std::nullopt;
        return ids_[std::size_t(given_++)];
    }

private:
    std::vector<TokenID> ids_;
    int cancelAfter_;
    int given_ = 0;
    std::shared_future<GenerationTask> task_;
};

TEST_F(CpuLanguageModelRuntimeTest, ACancelledGenerationStopsBetweenTokensWithItsTextSoFar)
{
    auto container = load(fixtures.folder("tied4"));
    auto& c = context(*container);
    // "t", then "é" split over two tokens, then "he" over and over: far more than the cancellation lets
    // through.
    std::vector<TokenID> ids { 116, 0xC3, 0xA9 };
    ids.resize(200, 257);
    const auto run = testing::runOnMain([&]() -> Async<CpuRuntimeTestRun> {
        std::promise<GenerationTask> handle;
        auto iterator
            = std::make_unique<CpuRuntimeTestCancellingIterator>(ids, 3, handle.get_future().share());
        auto task = runtime->startGeneration(1, c.configuration, c.tokenizer, std::move(iterator));
        handle.set_value(task);
        CpuRuntimeTestRun result;
        while (auto event = co_await task.events().next()) {
            if (const auto* chunk = std::get_if<GenerationChunk>(&*event))
                result.chunks.push_back(chunk->text);
            else
                result.completion = std::get<GenerationCompletion>(*event);
        }
        co_return result;
    });
    ASSERT_TRUE(run.completion);
    EXPECT_EQ(run.completion->stopReason, GenerationStopReason::cancelled);
    const int count = run.completion->generatedTokenCount;
    EXPECT_GE(count, 3);
    EXPECT_LT(count, 10) << "the cancellation was not checked between tokens";
    ASSERT_EQ(run.chunks.size(), std::size_t(count - 1)) << "the two halves of a character are one chunk";
    EXPECT_EQ(run.chunks[0], "t");
    EXPECT_EQ(run.chunks[1], "\xC3\xA9");
    for (std::size_t i = 2; i < run.chunks.size(); ++i)
        EXPECT_EQ(run.chunks[i], "he");
}

std::vector<TokenID> cpuRuntimeTestPrompt(std::size_t length)
{
    std::mt19937 random(5);
    std::vector<TokenID> ids(length);
    for (auto& id : ids)
        id = TokenID(random() % 300);
    return ids;
}

std::vector<TokenID> cpuRuntimeTestDrain(TokenIterator& iterator)
{
    std::vector<TokenID> tokens;
    while (auto token = iterator.next())
        tokens.push_back(*token);
    return tokens;
}

TEST_F(CpuLanguageModelRuntimeTest, APrefixCachedInStepsGivesTheTokensOfTheWholePrompt)
{
    auto container = load(fixtures.folder("narrow"));
    auto& model = *context(*container).model;
    const auto prompt = cpuRuntimeTestPrompt(600);
    auto whole = model.makeTokenIterator({ prompt }, std::nullopt, budget(5));
    const auto expected = cpuRuntimeTestDrain(*whole);
    for (const int step : { 64, 512 }) {
        auto prefix = model.newCache(budget(5));
        for (std::size_t start = 0; start < 550; start += std::size_t(step)) {
            const auto end = std::min<std::size_t>(550, start + std::size_t(step));
            model.forward(
                { { prompt.begin() + std::ptrdiff_t(start), prompt.begin() + std::ptrdiff_t(end) } }, prefix);
        }
        KVCacheSet copies;
        for (const auto& cache : prefix)
            copies.push_back(cache->copy());
        auto rest = model.makeTokenIterator({ { prompt.begin() + 550, prompt.end() } }, copies, budget(5));
        EXPECT_EQ(cpuRuntimeTestDrain(*rest), expected) << "step " << step;
        for (const auto& cache : prefix)
            EXPECT_EQ(cache->length(), 550) << "the iterator extended the caches it was given";
    }
}

TEST_F(CpuLanguageModelRuntimeTest, RefusesParametersItDoesNotImplement)
{
    auto container = load(fixtures.folder("tied4"));
    auto& model = *context(*container).model;
    const std::vector<std::function<void(GenerateParameters&)>> changes {
        [](auto& p) { p.temperature = 0.7f; },
        [](auto& p) { p.topP = 0.9f; },
        [](auto& p) { p.repetitionPenalty = 1.1f; },
        [](auto& p) { p.kvBits = 8; },
        [](auto& p) { p.maxKVSize = 1024; },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        GenerateParameters parameters;
        changes[i](parameters);
        EXPECT_THROW(model.makeTokenIterator({ { 1, 2 } }, std::nullopt, parameters), std::invalid_argument)
            << i;
        EXPECT_THROW(model.newCache(parameters), std::invalid_argument) << i;
    }
}

// ---- the polish engine on a tiny tier
// -----------------------------------------------------------------------

class CpuRuntimePolishTest : public CpuLanguageModelRuntimeTest {
protected:
    CpuRuntimePolishTest()
    {
        // OpenSSL keeps what its first use sets up in that thread's state; set it up on the main thread,
        // which outlives the test, rather than on a pool thread of the engine's.
        platform::Sha256::digest("");
        tier = fixtures.copy("tied4", "qwen2b");
        std::ofstream(tier / "system-prompts.json") << nlohmann::json {
            { "general", "Fix the system." }, { "casual", "Keep it casual." }, { "formal", "Make it formal." }
        }.dump();
        // A random model never ends on its own: make the fourth new token of the polish prompt its end.
        auto container = load(tier);
        auto& c = context(*container);
        const auto prompt = ChatPrompt::encode(*c.tokenizer, "Fix the system.", raw);
        auto iterator = c.model->makeTokenIterator({ prompt.ids }, std::nullopt, budget(12));
        const auto tokens = cpuRuntimeTestDrain(*iterator);
        std::size_t end = 3;
        while (std::count(tokens.begin(), tokens.begin() + std::ptrdiff_t(end), tokens[end]))
            ++end;
        expected = c.tokenizer->decode({ tokens.begin(), tokens.begin() + std::ptrdiff_t(end) }, true);
        std::ofstream(tier / "generation_config.json")
            << nlohmann::json { { "eos_token_id", { tokens[end] } } }.dump();
    }

    std::unique_ptr<MLXPolishEngine> engine(bool prefixCache)
    {
        MLXPolishEngine::Dependencies dependencies { runtime, tokenizers,
            std::make_shared<AcceleratorMemory>(0),
            [prefixCache](const std::string& name) -> std::optional<std::string> {
                if (name == "TESSARY_PREFIX_CACHE" && !prefixCache)
                    return "0";
                return std::nullopt;
            },
            16ull << 30, {} };
        auto result = std::make_unique<MLXPolishEngine>(std::move(dependencies));
        testing::runOnMain([&]() -> Async<void> { co_await result->load("qwen2b", tier, std::nullopt); });
        return result;
    }

    static std::string polish(MLXPolishEngine& engine, const std::string& text)
    {
        return testing::runOnMain(
            [&]() -> Async<std::string> { co_return co_await engine.polish(text, "general"); });
    }

    static std::string cacheStatus(MLXPolishEngine& engine)
    {
        return testing::runOnMain([&]() -> Async<std::string> {
            co_return (co_await engine.lastGenerationMetrics()).value().cacheStatus;
        });
    }

    std::string raw = "the system works";
    std::filesystem::path tier;
    std::string expected;
};

TEST_F(CpuRuntimePolishTest, TheSecondPolishIsACacheHitWithTheTextOfACacheOffEngine)
{
    auto uncached = engine(false);
    const auto reference = polish(*uncached, raw);
    EXPECT_EQ(cacheStatus(*uncached), "disabled");

    auto cached = engine(true);
    EXPECT_EQ(polish(*cached, raw), reference);
    EXPECT_EQ(cacheStatus(*cached), "miss");
    EXPECT_EQ(polish(*cached, raw), reference);
    EXPECT_EQ(cacheStatus(*cached), "hit");

    std::string trimmed = expected;
    trimmed.erase(0, trimmed.find_first_not_of(" \t\r\n"));
    trimmed.erase(trimmed.find_last_not_of(" \t\r\n") + 1);
    EXPECT_EQ(reference, trimmed);
}

} // namespace
} // namespace tessary
