#include "Foundation/Logger.h"
#include "Polish/AcceleratorMemory.h"
#include "Polish/FakeLanguageModelRuntime.h"
#include "Polish/FakeTokenizer.h"
#include "Polish/LanguageModelError.h"
#include "Polish/MLXPolishEngine.h"
#include "Polish/TokenizerError.h"
#include "support/MainLoop.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace tessary {
namespace {

constexpr std::uint64_t engineTestGiB = 1ull << 30;

class MLXPolishEngineTest : public ::testing::Test {
protected:
    MLXPolishEngineTest()
    {
        large = makeTier("qwen4b");
        small = makeTier("qwen2b");
    }

    std::filesystem::path makeTier(const std::string& name)
    {
        auto directory = folder / name;
        std::filesystem::create_directories(directory);
        std::ofstream(directory / "config.json") << "{}";
        return directory;
    }

    std::unique_ptr<MLXPolishEngine> makeEngine()
    {
        auto* variables = &environment;
        MLXPolishEngine::Dependencies dependencies { runtime,
            std::shared_ptr<TokenizerLoader>(runtime, &runtime->tokenizerFacility()), memory,
            [variables](const std::string& name) -> std::optional<std::string> {
                auto found = variables->find(name);
                if (found == variables->end()) {
                    return std::nullopt;
                }
                return found->second;
            },
            physicalMemory };
        return std::make_unique<MLXPolishEngine>(std::move(dependencies));
    }

    void load(MLXPolishEngine& engine, const std::string& tier, const std::filesystem::path& directory,
        std::optional<std::string> revision = std::nullopt)
    {
        testing::runOnMain([&]() -> Async<void> { co_await engine.load(tier, directory, revision); });
    }

    // The engine error a load throws; none when it succeeds.
    std::optional<MLXPolishEngineError> failedLoad(
        MLXPolishEngine& engine, const std::string& tier, const std::filesystem::path& directory)
    {
        try {
            load(engine, tier, directory);
        } catch (const MLXPolishEngineError& error) {
            return error;
        }
        return std::nullopt;
    }

    static bool loaded(MLXPolishEngine& engine)
    {
        return testing::runOnMain([&]() -> Async<bool> { co_return co_await engine.isLoaded(); });
    }

    static std::optional<std::string> tier(MLXPolishEngine& engine)
    {
        return testing::runOnMain(
            [&]() -> Async<std::optional<std::string>> { co_return co_await engine.currentTier(); });
    }

    static std::int64_t residency(MLXPolishEngine& engine)
    {
        return testing::runOnMain(
            [&]() -> Async<std::int64_t> { co_return co_await engine.residencyLimitBytes(); });
    }

    testing::TemporaryFolder folder;
    std::filesystem::path large;
    std::filesystem::path small;
    std::map<std::string, std::string> environment;
    std::shared_ptr<FakeLanguageModelRuntime> runtime = std::make_shared<FakeLanguageModelRuntime>();
    std::shared_ptr<AcceleratorMemory> memory = std::make_shared<AcceleratorMemory>(12 * engineTestGiB);
    std::uint64_t physicalMemory = 16 * engineTestGiB;
    ScopedLogCapture logs;
};

TEST_F(MLXPolishEngineTest, ErrorDescriptions)
{
    struct Case {
        MLXPolishEngineError error;
        MLXPolishEngineError::Case errorCase;
        std::string message;
    };
    const Case cases[] = {
        { MLXPolishEngineError::tierNotDeployed("qwen4b"), MLXPolishEngineError::Case::tierNotDeployed,
            "Cleanup model 'qwen4b' is not on disk." },
        { MLXPolishEngineError::loadFailed("no model loaded"), MLXPolishEngineError::Case::loadFailed,
            "Cleanup model load failed: no model loaded" },
        { MLXPolishEngineError::contextOverflow(), MLXPolishEngineError::Case::contextOverflow,
            "The selection is too long for this model. Select a smaller section." },
        { MLXPolishEngineError::truncatedGeneration(), MLXPolishEngineError::Case::truncatedGeneration,
            "Cleanup model stopped early." },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.errorCase(), c.errorCase);
        EXPECT_EQ(c.error.message(), c.message);
    }
}

TEST_F(MLXPolishEngineTest, LoadsTheLargeTierWithAReservation)
{
    auto engine = makeEngine();
    load(*engine, "qwen4b", large, "3");

    EXPECT_TRUE(loaded(*engine));
    EXPECT_EQ(tier(*engine), "qwen4b");
    EXPECT_EQ(runtime->loads(), std::vector<std::filesystem::path> { large });
    EXPECT_EQ(runtime->tokenizerFacility().folders(), std::vector<std::filesystem::path> { large });
    EXPECT_EQ(memory->cacheLimits(), std::vector<std::uint64_t> { 268435456 });
    ASSERT_EQ(memory->activeReservations().size(), 1u);
    EXPECT_EQ(memory->activeReservations()[0].size, 2684354560u);
    EXPECT_EQ(memory->activeReservations()[0].id.size(), 36u);
    EXPECT_EQ(residency(*engine), 2684354560);
    EXPECT_EQ(logs->messages(),
        (std::vector<std::string> { "engine: Pro residency budget=2684354560 bytes",
            "engine: load begin tier=qwen4b (replacing none)", "engine: load done tier=qwen4b" }));
    for (const auto& record : logs->records()) {
        EXPECT_EQ(record.subsystem, "wordmere");
        EXPECT_EQ(record.category, "dictation");
        EXPECT_EQ(record.level, LogLevel::info);
    }
}

// A tokenizer facility that notes what the engine held when the runtime asked it for a tokenizer, then
// builds a fake one or fails as told.
class ObservingTokenizerFacility final : public TokenizerLoader {
public:
    explicit ObservingTokenizerFacility(std::shared_ptr<AcceleratorMemory> memory)
        : memory_(std::move(memory))
    {
    }

    Async<std::shared_ptr<Tokenizer>> load(const std::filesystem::path&) override
    {
        reservationsDuringLoad = memory_->activeReservations().size();
        cacheLimitsDuringLoad = memory_->cacheLimits().size();
        if (failure) {
            std::rethrow_exception(failure);
        }
        co_return std::make_shared<FakeTokenizer>();
    }

    std::exception_ptr failure;
    std::size_t reservationsDuringLoad = 0;
    std::size_t cacheLimitsDuringLoad = 0;

private:
    std::shared_ptr<AcceleratorMemory> memory_;
};

TEST_F(MLXPolishEngineTest, TheReservationAndTheCacheLimitComeBeforeTheModelIsRead)
{
    auto facility = std::make_shared<ObservingTokenizerFacility>(memory);
    MLXPolishEngine engine(
        { runtime, facility, memory, [](const std::string&) { return std::nullopt; }, physicalMemory });
    load(engine, "qwen4b", large);

    EXPECT_EQ(facility->reservationsDuringLoad, 1u);
    EXPECT_EQ(facility->cacheLimitsDuringLoad, 1u);
}

TEST_F(MLXPolishEngineTest, ACancelledLoadPassesTheCancellationOnAndLeavesTheEngineEmpty)
{
    auto facility = std::make_shared<ObservingTokenizerFacility>(memory);
    facility->failure = std::make_exception_ptr(CancellationError());
    MLXPolishEngine engine(
        { runtime, facility, memory, [](const std::string&) { return std::nullopt; }, physicalMemory });

    EXPECT_THROW(load(engine, "qwen4b", large), CancellationError);
    EXPECT_FALSE(loaded(engine));
    EXPECT_TRUE(memory->activeReservations().empty());
    EXPECT_EQ(logs->count("engine: load THREW"), 0u);
}

TEST_F(MLXPolishEngineTest, TheRuntimeGetsTheFacilitysTokenizerInABridge)
{
    auto engine = makeEngine();
    load(*engine, "qwen4b", large);

    auto tokenizers = runtime->loadedTokenizers();
    ASSERT_EQ(tokenizers.size(), 1u);
    auto* bridge = dynamic_cast<MLXPolishEngine::Bridge*>(tokenizers[0].get());
    ASSERT_NE(bridge, nullptr);
    EXPECT_NE(dynamic_cast<FakeTokenizer*>(bridge->upstream.get()), nullptr);
}

TEST_F(MLXPolishEngineTest, ARepeatedLoadReturnsAtOnce)
{
    auto engine = makeEngine();
    load(*engine, "qwen4b", large, "3");
    logs->clear();
    auto clears = memory->cacheClearCount();

    load(*engine, "qwen4b", large, "3");

    EXPECT_EQ(runtime->loads().size(), 1u);
    EXPECT_TRUE(logs->messages().empty());
    EXPECT_EQ(memory->cacheClearCount(), clears);
    EXPECT_EQ(memory->cacheLimits().size(), 1u);
    EXPECT_EQ(memory->startedReservations().size(), 1u);
    EXPECT_EQ(memory->activeReservations().size(), 1u);
}

TEST_F(MLXPolishEngineTest, AnythingElseReloads)
{
    struct Case {
        const char* name;
        std::optional<std::string> firstRevision;
        std::string tier;
        bool otherFolder;
        std::optional<std::string> revision;
    };
    const Case cases[] = {
        { "another revision", "3", "qwen4b", false, "4" },
        { "no revision after one", "3", "qwen4b", false, std::nullopt },
        { "a revision after none", std::nullopt, "qwen4b", false, "1" },
        { "another folder", "3", "qwen4b", true, "3" },
        { "another tier", "3", "qwen2b", false, "3" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runtime = std::make_shared<FakeLanguageModelRuntime>();
        memory = std::make_shared<AcceleratorMemory>(12 * engineTestGiB);
        auto engine = makeEngine();
        load(*engine, "qwen4b", large, c.firstRevision);
        logs->clear();

        auto directory = c.otherFolder ? makeTier("qwen4b-other") : large;
        load(*engine, c.tier, directory, c.revision);

        EXPECT_EQ(runtime->loads(), (std::vector<std::filesystem::path> { large, directory }));
        EXPECT_EQ(tier(*engine), c.tier);
        // Every load that is not a reuse starts by unloading.
        EXPECT_EQ(memory->cacheClearCount(), 2);
        EXPECT_EQ(memory->cacheLimits().size(), 2u);
        EXPECT_TRUE(logs->contains("engine: load begin tier=" + c.tier + " (replacing qwen4b)"));
    }
}

TEST_F(MLXPolishEngineTest, AFolderWithoutConfigFailsAsNotDeployed)
{
    auto engine = makeEngine();
    load(*engine, "qwen4b", large);
    auto bare = folder / "bare";
    std::filesystem::create_directories(bare);

    auto error = failedLoad(*engine, "qwen2b", bare);

    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorCase(), MLXPolishEngineError::Case::tierNotDeployed);
    EXPECT_EQ(error->payload(), "qwen2b");
    EXPECT_EQ(error->message(), "Cleanup model 'qwen2b' is not on disk.");
    EXPECT_FALSE(loaded(*engine));
    EXPECT_EQ(tier(*engine), std::nullopt);
    EXPECT_EQ(memory->cacheLimits().size(), 1u);
    EXPECT_TRUE(memory->activeReservations().empty());
    EXPECT_EQ(residency(*engine), 0);
    EXPECT_EQ(runtime->loads().size(), 1u);
}

TEST_F(MLXPolishEngineTest, ARuntimeOrTokenizerFailureLeavesTheEngineEmpty)
{
    struct Case {
        const char* name;
        bool tokenizerFails;
        std::string description;
    };
    const Case cases[] = {
        { "runtime", false, "Cleanup model load failed: weights unreadable" },
        { "tokenizer loader", true,
            "Cleanup model load failed: Couldn't load the tokenizer: weights unreadable" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        memory = std::make_shared<AcceleratorMemory>(12 * engineTestGiB);
        auto engine = makeEngine();
        load(*engine, "qwen2b", small);
        if (c.tokenizerFails) {
            runtime->tokenizerFacility().failNextLoad("weights unreadable");
        } else {
            runtime->failNextLoad("weights unreadable");
        }
        logs->clear();

        auto error = failedLoad(*engine, "qwen4b", large);

        ASSERT_TRUE(error);
        EXPECT_EQ(error->errorCase(), MLXPolishEngineError::Case::loadFailed);
        EXPECT_EQ(error->message(), c.description);
        EXPECT_FALSE(loaded(*engine));
        EXPECT_EQ(tier(*engine), std::nullopt);
        EXPECT_EQ(residency(*engine), 0);
        EXPECT_EQ(memory->startedReservations().size(), 1u);
        EXPECT_TRUE(memory->activeReservations().empty());
        // At the start of each load, and after the failure.
        EXPECT_EQ(memory->cacheClearCount(), 3);
        auto detail = c.description.substr(std::string("Cleanup model load failed: ").size());
        EXPECT_EQ(logs->count("engine: load THREW tier=qwen4b: " + detail, LogLevel::error), 1u);
        EXPECT_FALSE(logs->contains("engine: load done"));
    }
}

TEST_F(MLXPolishEngineTest, TheSmallTierNeverReserves)
{
    physicalMemory = 64 * engineTestGiB;
    auto engine = makeEngine();
    load(*engine, "qwen2b", small);

    EXPECT_TRUE(loaded(*engine));
    EXPECT_TRUE(memory->startedReservations().empty());
    EXPECT_EQ(residency(*engine), 0);
    EXPECT_FALSE(logs->contains("residency"));
}

TEST_F(MLXPolishEngineTest, TheResidencySwitchAndTheMachineDecideTheReservation)
{
    struct Case {
        const char* name;
        std::optional<std::string> residencySwitch;
        std::uint64_t physical;
        std::uint64_t workingSet;
        std::int64_t limit;
    };
    const Case cases[] = {
        { "switch off", "0", 16 * engineTestGiB, 12 * engineTestGiB, 0 },
        { "switch false", "false", 16 * engineTestGiB, 12 * engineTestGiB, 2684354560 },
        { "switch empty", "", 16 * engineTestGiB, 12 * engineTestGiB, 2684354560 },
        { "switch absent", std::nullopt, 16 * engineTestGiB, 12 * engineTestGiB, 2684354560 },
        { "below 8 GiB", std::nullopt, 8 * engineTestGiB - 1, 12 * engineTestGiB, 0 },
        { "no device", std::nullopt, 18 * engineTestGiB, 0, 2818572288 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        environment.clear();
        if (c.residencySwitch) {
            environment["TESSARY_RESIDENCY"] = *c.residencySwitch;
        }
        physicalMemory = c.physical;
        memory = std::make_shared<AcceleratorMemory>(c.workingSet);
        auto engine = makeEngine();

        load(*engine, "qwen4b", large);

        EXPECT_TRUE(loaded(*engine));
        EXPECT_EQ(residency(*engine), c.limit);
        EXPECT_EQ(memory->activeReservations().size(), c.limit == 0 ? 0u : 1u);
    }
}

TEST_F(MLXPolishEngineTest, ThePrefixCacheSwitchIsReadOnceAtCreation)
{
    struct Case {
        std::optional<std::string> value;
        bool enabled;
    };
    const Case cases[]
        = { { "0", false }, { std::nullopt, true }, { "", true }, { "00", true }, { "false", true } };
    for (const auto& c : cases) {
        environment.clear();
        if (c.value) {
            environment["TESSARY_PREFIX_CACHE"] = *c.value;
        }
        auto engine = makeEngine();
        environment["TESSARY_PREFIX_CACHE"] = c.enabled ? "0" : "1";
        load(*engine, "qwen2b", small);
        EXPECT_EQ(engine->prefixCacheEnabled(), c.enabled) << c.value.value_or("(absent)");
    }
}

TEST_F(MLXPolishEngineTest, UnloadingReleasesEverything)
{
    auto engine = makeEngine();
    load(*engine, "qwen4b", large);
    testing::runOnMain([&]() -> Async<void> { co_await engine->unload(); });

    EXPECT_FALSE(loaded(*engine));
    EXPECT_EQ(tier(*engine), std::nullopt);
    EXPECT_EQ(residency(*engine), 0);
    EXPECT_TRUE(memory->activeReservations().empty());
    EXPECT_EQ(memory->cacheClearCount(), 2);

    load(*engine, "qwen4b", large);
    EXPECT_EQ(runtime->loads().size(), 2u);
}

TEST_F(MLXPolishEngineTest, UnloadingAnEmptyEngineSucceeds)
{
    auto engine = makeEngine();
    testing::runOnMain([&]() -> Async<void> { co_await engine->unload(); });

    EXPECT_FALSE(loaded(*engine));
    EXPECT_EQ(residency(*engine), 0);
    EXPECT_EQ(memory->cacheClearCount(), 1);
    EXPECT_TRUE(memory->startedReservations().empty());
}

class MockEngineTokenizer : public Tokenizer {
public:
    MOCK_METHOD(std::vector<TokenID>, encode, (std::string_view, bool), (const, override));
    MOCK_METHOD(std::vector<TokenID>, encodePlain, (std::string_view), (const, override));
    MOCK_METHOD(std::string, decode, (const std::vector<TokenID>&, bool), (const, override));
    MOCK_METHOD(std::optional<TokenID>, tokenToID, (std::string_view), (const, override));
    MOCK_METHOD(std::optional<std::string>, idToToken, (TokenID), (const, override));
    MOCK_METHOD(std::optional<SpecialToken>, bosToken, (), (const, override));
    MOCK_METHOD(std::optional<SpecialToken>, eosToken, (), (const, override));
    MOCK_METHOD(std::optional<SpecialToken>, unknownToken, (), (const, override));
    MOCK_METHOD(
        std::vector<TokenID>, applyChatTemplate, (const std::vector<ChatMessage>&), (const, override));
};

TEST(MLXPolishEngineBridgeTest, ForwardsEveryOperationUnchanged)
{
    using ::testing::Return;
    auto upstream = std::make_shared<::testing::StrictMock<MockEngineTokenizer>>();
    MLXPolishEngine::Bridge bridge(upstream);
    const std::vector<ChatMessage> chat { { "user", "hi" } };
    EXPECT_CALL(*upstream, encode(std::string_view("a b"), true))
        .WillOnce(Return(std::vector<TokenID> { 1, 2 }));
    EXPECT_CALL(*upstream, encode(std::string_view("a b"), false))
        .WillOnce(Return(std::vector<TokenID> { 3 }));
    EXPECT_CALL(*upstream, encodePlain(std::string_view("<x>"))).WillOnce(Return(std::vector<TokenID> { 4 }));
    EXPECT_CALL(*upstream, decode(std::vector<TokenID> { 5, 6 }, true)).WillOnce(Return("five"));
    EXPECT_CALL(*upstream, decode(std::vector<TokenID> { 5, 6 }, false)).WillOnce(Return("<5>six"));
    EXPECT_CALL(*upstream, tokenToID(std::string_view("tok"))).WillOnce(Return(std::nullopt));
    EXPECT_CALL(*upstream, idToToken(7)).WillOnce(Return("seven"));
    EXPECT_CALL(*upstream, bosToken()).WillOnce(Return(SpecialToken { "<s>", 1 }));
    EXPECT_CALL(*upstream, eosToken()).WillOnce(Return(SpecialToken { "</s>", 2 }));
    EXPECT_CALL(*upstream, unknownToken()).WillOnce(Return(std::nullopt));
    EXPECT_CALL(*upstream, applyChatTemplate(chat)).WillOnce(Return(std::vector<TokenID> { 8 }));

    EXPECT_EQ(bridge.encode("a b", true), (std::vector<TokenID> { 1, 2 }));
    EXPECT_EQ(bridge.encode("a b", false), std::vector<TokenID> { 3 });
    EXPECT_EQ(bridge.encodePlain("<x>"), std::vector<TokenID> { 4 });
    EXPECT_EQ(bridge.decode({ 5, 6 }, true), "five");
    EXPECT_EQ(bridge.decode({ 5, 6 }, false), "<5>six");
    EXPECT_EQ(bridge.tokenToID("tok"), std::nullopt);
    EXPECT_EQ(bridge.idToToken(7), "seven");
    EXPECT_EQ(bridge.bosToken(), (SpecialToken { "<s>", 1 }));
    EXPECT_EQ(bridge.eosToken(), (SpecialToken { "</s>", 2 }));
    EXPECT_EQ(bridge.unknownToken(), std::nullopt);
    EXPECT_EQ(bridge.applyChatTemplate(chat), std::vector<TokenID> { 8 });
}

TEST(MLXPolishEngineBridgeTest, OnlyAMissingChatTemplateBecomesTheRuntimesError)
{
    auto upstream = std::make_shared<MockEngineTokenizer>();
    MLXPolishEngine::Bridge bridge(upstream);
    EXPECT_CALL(*upstream, applyChatTemplate(::testing::_))
        .WillOnce(::testing::Throw(TokenizerError::missingChatTemplate()))
        .WillOnce(::testing::Throw(TokenizerError::loadFailed("template unreadable")))
        .WillOnce(::testing::Throw(std::runtime_error("bad role")));

    try {
        bridge.applyChatTemplate({});
        ADD_FAILURE() << "no failure";
    } catch (const LanguageModelError& error) {
        EXPECT_EQ(error.errorCase(), LanguageModelError::Case::missingChatTemplate);
    }
    try {
        bridge.applyChatTemplate({});
        ADD_FAILURE() << "no failure";
    } catch (const TokenizerError& error) {
        EXPECT_EQ(error.errorCase(), TokenizerError::Case::loadFailed);
        EXPECT_EQ(error.message(), "Couldn't load the tokenizer: template unreadable");
    }
    EXPECT_THROW(
        {
            try {
                bridge.applyChatTemplate({});
            } catch (const TokenizerError&) {
                ADD_FAILURE() << "translated";
            } catch (const LanguageModelError&) {
                ADD_FAILURE() << "translated";
            }
        },
        std::runtime_error);
}

TEST(MLXPolishEngineBridgeTest, TheFakeTokenizerHasNoChatTemplate)
{
    MLXPolishEngine::Bridge bridge(std::make_shared<FakeTokenizer>());
    EXPECT_THROW(bridge.applyChatTemplate({ { "user", "hi" } }), LanguageModelError);
}

} // namespace
} // namespace tessary
