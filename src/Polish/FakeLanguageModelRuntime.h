#pragma once

#include "Foundation/ManualClock.h"
#include "Polish/GenerateParameters.h"
#include "Polish/GenerationStopReason.h"
#include "Polish/LanguageModelRuntime.h"
#include "Polish/TokenArray.h"
#include "Polish/TokenizerLoader.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tessary {

// A language-model runtime for tests, scriptable and recording. Its tokenizer facility builds FakeTokenizers;
// its models keep per-layer caches that only count their positions; its generations play scripted runs. Every
// load, cache, forward pass, iterator and generation is recorded with its arguments. Safe from any thread.
class FakeLanguageModelRuntime final : public LanguageModelRuntime {
public:
    // What one generation streams: its chunks, then a completion report. A run that blocks until cancelled
    // sends its chunks, waits for the cancellation and reports a cancelled stop.
    struct Run {
        std::vector<std::string> chunks { "polished" };
        GenerationStopReason stopReason = GenerationStopReason::natural;
        // Defaults to the count of chunks.
        std::optional<int> generatedTokenCount;
        double generationSeconds = 1;
        bool blockUntilCancelled = false;
        // Once cancelled, the run waits for releaseHeldRuns() before it reports its stop.
        bool holdAfterCancel = false;
    };

    struct ForwardCall {
        TokenArray tokens;
        // The length of every layer cache before the pass.
        std::vector<int> cacheLengths;
    };

    struct IteratorCall {
        TokenArray input;
        // The length of every layer cache handed in; none when no caches were.
        std::optional<std::vector<int>> cacheLengths;
        GenerateParameters parameters;
    };

    struct TaskCall {
        int promptTokenCount = 0;
        ModelConfiguration configuration;
        // The index of the task's iterator in iterators().
        std::size_t iterator = 0;
    };

    // How far each operation moves the clock given to advanceClock().
    struct Timing {
        // Every encoding of a text by a tokenizer of the fake.
        Clock::Duration encode {};
        // Every forward pass.
        Clock::Duration forward {};
        // Every token-iterator creation.
        Clock::Duration iterator {};
        // Every generation start, before the generation streams anything.
        Clock::Duration generation {};
    };

    // The tokenizer-loader facility of the fake: builds FakeTokenizers and records the folders it was asked
    // for.
    class TokenizerFacility final : public TokenizerLoader {
    public:
        // `onEncode` runs at every encoding by a tokenizer built from now on.
        explicit TokenizerFacility(std::function<void()> onEncode = {});

        Async<std::shared_ptr<Tokenizer>> load(const std::filesystem::path& folder) override;

        // The next load fails with TokenizerError::loadFailed(detail).
        void failNextLoad(std::string detail);
        std::vector<std::filesystem::path> folders() const;

    private:
        std::function<void()> onEncode_;
        mutable std::mutex mutex_;
        std::vector<std::filesystem::path> folders_;
        std::vector<std::string> failures_;
    };

    FakeLanguageModelRuntime();
    ~FakeLanguageModelRuntime() override;

    Async<std::shared_ptr<ModelContainer>> loadContainer(
        const std::filesystem::path& directory, TokenizerLoader& tokenizerLoader) override;
    GenerationTask startGeneration(int promptTokenCount, const ModelConfiguration& configuration,
        std::shared_ptr<Tokenizer> tokenizer, std::unique_ptr<TokenIterator> iterator) override;

    TokenizerFacility& tokenizerFacility() { return tokenizers_; }

    // Scripts, each used once in the order given.
    // The next container load fails with LanguageModelError::loadFailed(detail), before asking for a
    // tokenizer.
    void failNextLoad(std::string detail);
    // The next forward pass fails with a runtime error of that text, before touching the caches.
    void failNextForward(std::string detail);
    // The next iterator creation fails with a runtime error of that text.
    void failNextIterator(std::string detail);
    // The next generation plays `run`; without one a generation plays Run's defaults.
    void enqueueRun(Run run);
    // Lets every held run (see Run::holdAfterCancel) finish, now and from now on.
    void releaseHeldRuns();
    // Runs that were cancelled and wait to be released, or waited.
    int heldRuns() const;
    // From now on every operation moves `clock` forward as `timing` says.
    void advanceClock(std::shared_ptr<ManualClock> clock, Timing timing);
    // The number of layers of models loaded from now on (2 unless set).
    void setLayerCount(int layers);

    // Records, oldest first.
    std::vector<std::filesystem::path> loads() const;
    // The tokenizer each successful load got from its loader.
    std::vector<std::shared_ptr<Tokenizer>> loadedTokenizers() const;
    std::vector<GenerateParameters> newCaches() const;
    std::vector<ForwardCall> forwards() const;
    std::vector<IteratorCall> iterators() const;
    std::vector<TaskCall> tasks() const;
    // Generations that have played their run to the end, their completion report sent.
    int finishedGenerations() const;
    // Layer-cache copies made so far.
    int cacheCopies() const;

    struct State;

private:
    std::shared_ptr<State> state_;
    TokenizerFacility tokenizers_;
};

} // namespace tessary
