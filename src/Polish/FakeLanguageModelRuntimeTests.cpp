#include "Polish/FakeLanguageModelRuntime.h"
#include "Polish/FakeTokenizer.h"
#include "Polish/LanguageModelError.h"
#include "Polish/ModelContainer.h"
#include "Polish/TokenIterator.h"
#include "Polish/TokenizerError.h"
#include "support/MainLoop.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

TEST(FakeTokenizerTest, OneTokenPerByteAndChatStringsAsSingleTokens)
{
    FakeTokenizer tokenizer;
    struct Case {
        std::string text;
        std::vector<TokenID> special;
        std::size_t plainCount;
    };
    const Case cases[] = {
        { "", {}, 0 },
        { "ab", { 'a', 'b' }, 2 },
        { "é", { 0xc3, 0xa9 }, 2 },
        { "<|im_start|>system\n", { FakeTokenizer::imStartID, 's', 'y', 's', 't', 'e', 'm', '\n' }, 19 },
        { "<|im_end|>\n<think>\n\n</think>",
            { FakeTokenizer::imEndID, '\n', FakeTokenizer::thinkID, '\n', '\n', FakeTokenizer::thinkEndID },
            28 },
        { "x<|endoftext|>", { 'x', FakeTokenizer::endOfTextID }, 14 },
        { "<|im_start", { '<', '|', 'i', 'm', '_', 's', 't', 'a', 'r', 't' }, 10 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tokenizer.encode(c.text, true), c.special);
        EXPECT_EQ(tokenizer.encode(c.text, false), c.special);
        auto plain = tokenizer.encodePlain(c.text);
        EXPECT_EQ(plain.size(), c.plainCount);
        EXPECT_EQ(tokenizer.decode(plain, true), c.text);
        EXPECT_EQ(tokenizer.decode(c.special, false), c.text);
    }
    EXPECT_EQ(tokenizer.decode({ 'a', FakeTokenizer::imEndID, 'b', 9999 }, true), "ab");
}

TEST(FakeTokenizerTest, TokensAndIDs)
{
    FakeTokenizer tokenizer;
    EXPECT_EQ(tokenizer.tokenToID("<|im_end|>"), FakeTokenizer::imEndID);
    EXPECT_EQ(tokenizer.tokenToID("a"), TokenID('a'));
    EXPECT_EQ(tokenizer.tokenToID("ab"), std::nullopt);
    EXPECT_EQ(tokenizer.idToToken(FakeTokenizer::thinkEndID), "</think>");
    EXPECT_EQ(tokenizer.idToToken('z'), "z");
    EXPECT_EQ(tokenizer.idToToken(261), std::nullopt);
    EXPECT_EQ(tokenizer.eosToken(), (SpecialToken { "<|im_end|>", FakeTokenizer::imEndID }));
    EXPECT_EQ(tokenizer.bosToken(), std::nullopt);
    EXPECT_EQ(tokenizer.unknownToken(), std::nullopt);
    try {
        tokenizer.applyChatTemplate({ { "user", "hi" } });
        ADD_FAILURE() << "rendered";
    } catch (const TokenizerError& error) {
        EXPECT_EQ(error.errorCase(), TokenizerError::Case::missingChatTemplate);
    }
}

class FakeLanguageModelRuntimeTest : public ::testing::Test {
protected:
    std::shared_ptr<ModelContainer> loadContainer(const std::filesystem::path& directory = "/tiers/qwen4b")
    {
        return testing::runOnMain([&]() -> Async<std::shared_ptr<ModelContainer>> {
            co_return co_await runtime.loadContainer(directory, runtime.tokenizerFacility());
        });
    }

    // Plays a generation to its end and returns its events.
    std::vector<GenerationEvent> play(GenerationTask task)
    {
        return testing::runOnMain([&]() -> Async<std::vector<GenerationEvent>> {
            std::vector<GenerationEvent> events;
            while (auto event = co_await task.events().next()) {
                events.push_back(*event);
            }
            co_await task.join();
            co_return events;
        });
    }

    // A generation of 7 prompt tokens from the model's first iterator.
    GenerationTask startGeneration(const std::shared_ptr<ModelContainer>& container)
    {
        return testing::runOnMain([&]() -> Async<GenerationTask> {
            co_return co_await container->perform([&](ModelContext& context) {
                auto iterator = context.model->makeTokenIterator({ { 1, 2 } }, std::nullopt, {});
                return runtime.startGeneration(
                    7, context.configuration, context.tokenizer, std::move(iterator));
            });
        });
    }

    FakeLanguageModelRuntime runtime;
};

TEST_F(FakeLanguageModelRuntimeTest, LoadsAContainerThroughTheGivenLoader)
{
    auto container = loadContainer();
    EXPECT_EQ(runtime.loads(), std::vector<std::filesystem::path> { "/tiers/qwen4b" });
    EXPECT_EQ(runtime.tokenizerFacility().folders(), std::vector<std::filesystem::path> { "/tiers/qwen4b" });
    EXPECT_EQ(container->configuration().name, "qwen4b");
    EXPECT_EQ(container->configuration().directory, "/tiers/qwen4b");
    ASSERT_EQ(runtime.loadedTokenizers().size(), 1u);
    auto tokenizer = testing::runOnMain([&]() -> Async<std::shared_ptr<Tokenizer>> {
        co_return co_await container->perform([](ModelContext& context) { return context.tokenizer; });
    });
    EXPECT_EQ(tokenizer, runtime.loadedTokenizers()[0]);
}

TEST_F(FakeLanguageModelRuntimeTest, ScriptedLoadFailures)
{
    runtime.failNextLoad("no weights");
    try {
        loadContainer();
        ADD_FAILURE() << "loaded";
    } catch (const LanguageModelError& error) {
        EXPECT_EQ(error.message(), "no weights");
    }
    EXPECT_TRUE(runtime.tokenizerFacility().folders().empty());

    runtime.tokenizerFacility().failNextLoad("no tokenizer.json");
    EXPECT_THROW(loadContainer(), TokenizerError);
    EXPECT_NE(loadContainer(), nullptr);
    EXPECT_EQ(runtime.loadedTokenizers().size(), 1u);
}

TEST_F(FakeLanguageModelRuntimeTest, CachesCountPositionsAndCopies)
{
    runtime.setLayerCount(3);
    auto container = loadContainer();
    GenerateParameters parameters;
    parameters.prefillStepSize = 64;
    auto [source, copy] = testing::runOnMain([&]() -> Async<std::pair<KVCacheSet, std::shared_ptr<KVCache>>> {
        co_return co_await container->perform([&](ModelContext& context) {
            auto caches = context.model->newCache(parameters);
            context.model->forward({ { 1, 2, 3 } }, caches);
            auto copied = caches[0]->copy();
            context.model->forward({ { 4, 5 } }, caches);
            return std::pair { caches, copied };
        });
    });

    ASSERT_EQ(source.size(), 3u);
    for (const auto& cache : source) {
        EXPECT_EQ(cache->length(), 5);
    }
    EXPECT_EQ(copy->length(), 3);
    EXPECT_EQ(runtime.cacheCopies(), 1);
    EXPECT_EQ(runtime.newCaches(), std::vector<GenerateParameters> { parameters });
    auto forwards = runtime.forwards();
    ASSERT_EQ(forwards.size(), 2u);
    EXPECT_EQ(forwards[0].tokens.ids, (std::vector<TokenID> { 1, 2, 3 }));
    EXPECT_EQ(forwards[0].cacheLengths, (std::vector<int> { 0, 0, 0 }));
    EXPECT_EQ(forwards[1].cacheLengths, (std::vector<int> { 3, 3, 3 }));
}

TEST_F(FakeLanguageModelRuntimeTest, ScriptedForwardAndIteratorFailures)
{
    auto container = loadContainer();
    runtime.failNextForward("prefill broke");
    runtime.failNextIterator("iterator broke");
    auto outcome = testing::runOnMain([&]() -> Async<std::vector<std::string>> {
        co_return co_await container->perform([](ModelContext& context) {
            std::vector<std::string> failures;
            auto caches = context.model->newCache({});
            for (int attempt = 0; attempt < 2; ++attempt) {
                try {
                    context.model->forward({ { 1 } }, caches);
                } catch (const std::runtime_error& error) {
                    failures.push_back(error.what());
                }
                try {
                    context.model->makeTokenIterator({ { 2 } }, caches, {});
                } catch (const std::runtime_error& error) {
                    failures.push_back(error.what());
                }
            }
            failures.push_back(std::to_string(caches[0]->length()));
            return failures;
        });
    });
    EXPECT_EQ(outcome, (std::vector<std::string> { "prefill broke", "iterator broke", "1" }));
    auto iterators = runtime.iterators();
    ASSERT_EQ(iterators.size(), 2u);
    EXPECT_EQ(iterators[0].cacheLengths, (std::vector<int> { 0, 0 }));
    EXPECT_EQ(iterators[1].cacheLengths, (std::vector<int> { 1, 1 }));
}

TEST_F(FakeLanguageModelRuntimeTest, GenerationsPlayScriptedRuns)
{
    auto container = loadContainer();
    runtime.enqueueRun({ { "Hel", "lo" }, GenerationStopReason::tokenBudget, 9, 0.5, false });

    auto scripted = play(startGeneration(container));
    auto defaulted = play(startGeneration(container));

    EXPECT_EQ(scripted,
        (std::vector<GenerationEvent> { GenerationChunk { "Hel" }, GenerationChunk { "lo" },
            GenerationCompletion { 9, 0.5, GenerationStopReason::tokenBudget } }));
    EXPECT_EQ(defaulted,
        (std::vector<GenerationEvent> {
            GenerationChunk { "polished" }, GenerationCompletion { 1, 1, GenerationStopReason::natural } }));
    auto tasks = runtime.tasks();
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_EQ(tasks[0].promptTokenCount, 7);
    EXPECT_EQ(tasks[0].configuration, container->configuration());
    EXPECT_EQ(tasks[0].iterator, 0u);
    EXPECT_EQ(tasks[1].iterator, 1u);
    ASSERT_EQ(runtime.iterators().size(), 2u);
    EXPECT_EQ(runtime.iterators()[1].input.ids, (std::vector<TokenID> { 1, 2 }));
    EXPECT_EQ(runtime.iterators()[1].cacheLengths, std::nullopt);
}

TEST_F(FakeLanguageModelRuntimeTest, ARunCanBlockUntilCancelled)
{
    auto container = loadContainer();
    FakeLanguageModelRuntime::Run run;
    run.chunks = { "partial" };
    run.blockUntilCancelled = true;
    runtime.enqueueRun(run);
    auto task = startGeneration(container);

    auto events = testing::runOnMain([&]() -> Async<std::vector<GenerationEvent>> {
        std::vector<GenerationEvent> seen;
        seen.push_back(*co_await task.events().next());
        EXPECT_FALSE(task.isFinished());
        task.cancel();
        while (auto event = co_await task.events().next()) {
            seen.push_back(*event);
        }
        co_await task.join();
        co_return seen;
    });

    EXPECT_TRUE(task.isFinished());
    EXPECT_EQ(events,
        (std::vector<GenerationEvent> {
            GenerationChunk { "partial" }, GenerationCompletion { 1, 1, GenerationStopReason::cancelled } }));
}

TEST_F(FakeLanguageModelRuntimeTest, TheContainerRunsOneOperationAtATime)
{
    auto container = loadContainer();
    auto gate = std::make_shared<detail::WaiterList>();
    std::vector<std::string> order;
    std::mutex orderMutex;
    auto note = [&](std::string step) {
        std::lock_guard lock(orderMutex);
        order.push_back(std::move(step));
    };
    auto first = spawn(mainExecutor(), [&]() -> Async<void> {
        co_await container->perform([&](ModelContext&) -> Async<void> {
            note("first begins");
            co_await detail::waitFor(gate);
            note("first ends");
        });
    });
    testing::pumpUntil([&] {
        std::lock_guard lock(orderMutex);
        return !order.empty();
    });
    auto second = spawn(mainExecutor(),
        [&]() -> Async<void> { co_await container->perform([&](ModelContext&) { note("second"); }); });
    testing::drainMainLoop();
    {
        std::lock_guard lock(orderMutex);
        EXPECT_EQ(order, std::vector<std::string> { "first begins" });
    }
    gate->release();
    testing::pumpUntil([&] { return first.isFinished() && second.isFinished(); });
    EXPECT_EQ(order, (std::vector<std::string> { "first begins", "first ends", "second" }));
}

TEST_F(FakeLanguageModelRuntimeTest, AFailedOperationPassesItsFailureOnAndFreesTheContainer)
{
    auto container = loadContainer();
    EXPECT_THROW(testing::runOnMain([&]() -> Async<void> {
        co_await container->perform([](ModelContext&) -> int { throw std::runtime_error("model broke"); });
    }),
        std::runtime_error);
    auto value = testing::runOnMain(
        [&]() -> Async<int> { co_return co_await container->perform([](ModelContext&) { return 7; }); });
    EXPECT_EQ(value, 7);
}

TEST_F(FakeLanguageModelRuntimeTest, AWaiterCancelledBeforeItsTurnPassesTheLockOn)
{
    auto container = loadContainer();
    auto gate = std::make_shared<detail::WaiterList>();
    std::atomic<bool> holding { false };
    auto holder = spawn(mainExecutor(), [&]() -> Async<void> {
        co_await container->perform([&](ModelContext&) -> Async<void> {
            holding = true;
            co_await detail::waitFor(gate);
        });
    });
    testing::pumpUntil([&] { return holding.load(); });
    std::atomic<bool> cancelledRan { false };
    auto cancelled = spawn(mainExecutor(),
        [&]() -> Async<void> { co_await container->perform([&](ModelContext&) { cancelledRan = true; }); });
    auto last = spawn(mainExecutor(),
        [&]() -> Async<int> { co_return co_await container->perform([](ModelContext&) { return 42; }); });
    testing::drainMainLoop();
    cancelled.cancel();
    testing::pumpUntil([&] { return cancelled.isFinished(); });
    gate->release();
    testing::pumpUntil([&] { return holder.isFinished() && last.isFinished(); });

    EXPECT_FALSE(cancelledRan);
    EXPECT_THROW(cancelled.get(), CancellationError);
    EXPECT_EQ(last.get(), 42);
}

} // namespace
} // namespace tessary
