#pragma once

#include "Delivery/ModelPaths.h"
#include "Delivery/TierManifest.h"
#include "Foundation/AtomicFile.h"
#include "Foundation/Logger.h"
#include "Foundation/ManualClock.h"
#include "Polish/AcceleratorMemory.h"
#include "Polish/FakeLanguageModelRuntime.h"
#include "Polish/PolishService.h"
#include "support/MainLoop.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace tessary {

inline void PrintTo(const PolishResult& result, std::ostream* out)
{
    *out << "{ text \"" << result.text << "\", modelRan " << result.modelRan << ", path " << result.path
         << ", tier " << result.tier << ", cold " << result.cold << ", loadMs " << result.loadMs << ", genMs "
         << result.genMs << " }";
}

} // namespace tessary

namespace tessary::testing {

using namespace std::chrono_literals;

// The fake runtime's tokenizers, with every tokenizer load (the slow part of a model load) taking
// `loadCost` on the test clock. Loads can be held until the test lets them go.
class ClockedTokenizerLoader final : public TokenizerLoader {
public:
    ClockedTokenizerLoader(
        std::shared_ptr<FakeLanguageModelRuntime> runtime, std::shared_ptr<ManualClock> clock)
        : runtime_(std::move(runtime))
        , clock_(std::move(clock))
    {
    }

    Async<std::shared_ptr<Tokenizer>> load(const std::filesystem::path& folder) override
    {
        std::shared_ptr<detail::WaiterList> gate;
        {
            std::lock_guard lock(mutex_);
            gate = gate_;
            ++started_;
        }
        if (gate) {
            co_await detail::waitFor(gate);
        }
        clock_->advance(loadCost);
        co_return co_await runtime_->tokenizerFacility().load(folder);
    }

    // Loads from now on wait until releaseLoads().
    void holdLoads()
    {
        std::lock_guard lock(mutex_);
        gate_ = std::make_shared<detail::WaiterList>();
    }

    void releaseLoads()
    {
        std::shared_ptr<detail::WaiterList> gate;
        {
            std::lock_guard lock(mutex_);
            gate.swap(gate_);
        }
        if (gate) {
            gate->release();
        }
    }

    // Loads begun so far, held ones included.
    int startedLoads() const
    {
        std::lock_guard lock(mutex_);
        return started_;
    }

    Clock::Duration loadCost = 250ms;

private:
    std::shared_ptr<FakeLanguageModelRuntime> runtime_;
    std::shared_ptr<ManualClock> clock_;
    mutable std::mutex mutex_;
    std::shared_ptr<detail::WaiterList> gate_;
    int started_ = 0;
};

// A data home of its own with a model root holding tier folders and their manifest, the fake runtime on a
// manual clock (a generation takes 120 ms, a model load 250 ms), and a polish service made over them.
class PolishServiceFixture : public ::testing::Test {
protected:
    PolishServiceFixture()
    {
        ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        runtime->advanceClock(clock, { {}, {}, {}, 120ms });
    }

    ~PolishServiceFixture() override
    {
        tokenizers->releaseLoads();
        service.reset();
        drainMainLoop();
    }

    std::filesystem::path llm() const { return ModelPaths::llmRoot(BuildInfo::compiled()); }
    std::filesystem::path manifestFile() const { return llm() / TierManifest::fileName; }

    // A complete tier folder under llm/ named `folderName`; without `withCasual` its prompt file lacks the
    // casual prompt.
    std::filesystem::path makeTierFolder(const std::string& folderName, bool withCasual = true)
    {
        auto directory = llm() / folderName;
        std::filesystem::create_directories(directory);
        AtomicFile::write(directory / "config.json", "{}");
        AtomicFile::write(directory / "model.safetensors", "weights");
        std::string prompts = R"({"general": "Tidy the text.", "formal": "Make the text formal.")";
        if (withCasual) {
            prompts += R"(, "casual": "Keep the text casual.")";
        }
        AtomicFile::write(directory / "system-prompts.json", prompts + "}");
        return directory;
    }

    // Lists the tier in the manifest file at `version`, in `folderName` (the tier id when empty).
    void listTier(const std::string& tier, const std::string& version, std::string folderName = {})
    {
        manifest.defaultTier = "qwen4b";
        ManifestTier entry;
        entry.displayName = tier;
        entry.folder = folderName.empty() ? tier : folderName;
        entry.version = version;
        manifest.tiers[tier] = entry;
        manifest.save(manifestFile());
    }

    // A deployed tier: its folder and its manifest entry.
    std::filesystem::path installTier(const std::string& tier, const std::string& version = "1")
    {
        auto directory = makeTierFolder(tier);
        listTier(tier, version);
        return directory;
    }

    PolishService& makeService(const std::string& activeTier = "qwen4b")
    {
        MLXPolishEngine::Dependencies engine { runtime, tokenizers, memory,
            [](const std::string&) -> std::optional<std::string> { return std::nullopt; }, 16ull << 30,
            engineClock ? engineClock : std::shared_ptr<Clock>(clock) };
        service = PolishService::create(
            { std::move(engine), nullptr, activeTier, TierManifest::load(manifestFile()), clock });
        return *service;
    }

    PolishResult process(const std::string& raw, PolishPurpose purpose = PolishPurpose::dictation,
        wordmere::TextStyle style = wordmere::TextStyle::formal, std::vector<PolishStage>* stages = nullptr)
    {
        return runOnMain([&]() -> Async<PolishResult> {
            co_return co_await service->process(raw, wordmere::TextCategory::other, style,
                wordmere::CleanupLevel::medium, true, "en", purpose, [stages](PolishStage stage) {
                    if (stages) {
                        stages->push_back(stage);
                    }
                });
        });
    }

    // Starts a dictation run as a task of its own.
    Task<PolishResult> startProcess(const std::string& raw, std::vector<PolishStage>* stages = nullptr,
        wordmere::TextStyle style = wordmere::TextStyle::formal)
    {
        auto self = service;
        return spawn(mainExecutor(), [self, raw, stages, style]() -> Async<PolishResult> {
            co_return co_await self->process(raw, wordmere::TextCategory::other, style,
                wordmere::CleanupLevel::medium, true, "en", PolishPurpose::dictation,
                [stages](PolishStage stage) {
                    if (stages) {
                        stages->push_back(stage);
                    }
                });
        });
    }

    bool warm(std::optional<std::string> mode, bool background = false)
    {
        return runOnMain(
            [&]() -> Async<bool> { co_return co_await service->warmActiveTier(mode, background); });
    }

    bool engineLoaded()
    {
        return runOnMain([&]() -> Async<bool> { co_return co_await service->engine().isLoaded(); });
    }

    std::optional<std::string> engineTier()
    {
        return runOnMain([&]() -> Async<std::optional<std::string>> {
            co_return co_await service->engine().currentTier();
        });
    }

    // The modes named by the service's prefix-preparation log lines, in order.
    std::vector<std::string> preparedInLog(const std::string& kind = "polish: prefix preparation")
    {
        std::vector<std::string> modes;
        for (const auto& message : logs->messages()) {
            if (message.starts_with(kind)) {
                auto start = message.find("mode=") + 5;
                modes.push_back(message.substr(start, message.find(' ', start) - start));
            }
        }
        return modes;
    }

    TemporaryFolder folder;
    ScopedLogCapture logs;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<FakeLanguageModelRuntime> runtime = std::make_shared<FakeLanguageModelRuntime>();
    std::shared_ptr<ClockedTokenizerLoader> tokenizers
        = std::make_shared<ClockedTokenizerLoader>(runtime, clock);
    std::shared_ptr<AcceleratorMemory> memory = std::make_shared<AcceleratorMemory>(12ull << 30);
    // The engine's own clock; the test clock when none.
    std::shared_ptr<Clock> engineClock;
    TierManifest manifest;
    std::shared_ptr<PolishService> service;
};

} // namespace tessary::testing
