#include "Polish/FakeLanguageModelRuntime.h"

#include "Foundation/Runtime.h"
#include "Polish/FakeTokenizer.h"
#include "Polish/LanguageModelError.h"
#include "Polish/ModelContainer.h"
#include "Polish/TokenIterator.h"
#include "Polish/TokenizerError.h"

#include <boost/asio/strand.hpp>

#include <deque>
#include <mutex>
#include <stdexcept>

namespace tessary {

struct FakeLanguageModelRuntime::State {
    std::mutex mutex;
    int layerCount = 2;
    std::deque<std::string> loadFailures;
    std::deque<std::string> forwardFailures;
    std::deque<std::string> iteratorFailures;
    std::deque<Run> runs;
    std::vector<std::filesystem::path> loads;
    std::vector<std::shared_ptr<Tokenizer>> tokenizers;
    std::vector<GenerateParameters> newCaches;
    std::vector<ForwardCall> forwards;
    std::vector<IteratorCall> iterators;
    std::vector<TaskCall> tasks;
    int cacheCopies = 0;
    int finishedGenerations = 0;
    int heldRuns = 0;
    std::shared_ptr<detail::WaiterList> heldRunsReleased = std::make_shared<detail::WaiterList>();
    std::shared_ptr<ManualClock> clock;
    Timing timing;

    // Moves the clock by the timing's `step`, when a clock was given.
    void advance(Clock::Duration Timing::*step)
    {
        std::shared_ptr<ManualClock> target;
        Clock::Duration duration {};
        {
            std::lock_guard lock(mutex);
            target = clock;
            duration = timing.*step;
        }
        if (target && duration != Clock::Duration::zero()) {
            target->advance(duration);
        }
    }

    std::optional<std::string> take(std::deque<std::string>& failures)
    {
        std::lock_guard lock(mutex);
        if (failures.empty()) {
            return std::nullopt;
        }
        auto failure = failures.front();
        failures.pop_front();
        return failure;
    }
};

namespace {

using FakeRuntimeState = FakeLanguageModelRuntime::State;

class FakeRuntimeCache final : public KVCache {
public:
    FakeRuntimeCache(std::shared_ptr<FakeRuntimeState> state, int length)
        : state_(std::move(state))
        , length_(length)
    {
    }

    int length() const override { return length_; }

    std::shared_ptr<KVCache> copy() const override
    {
        {
            std::lock_guard lock(state_->mutex);
            ++state_->cacheCopies;
        }
        return std::make_shared<FakeRuntimeCache>(state_, length_);
    }

    void extend(int positions) { length_ += positions; }

private:
    std::shared_ptr<FakeRuntimeState> state_;
    int length_;
};

std::vector<int> fakeRuntimeCacheLengths(const KVCacheSet& caches)
{
    std::vector<int> lengths;
    for (const auto& cache : caches) {
        lengths.push_back(cache->length());
    }
    return lengths;
}

class FakeRuntimeIterator final : public TokenIterator {
public:
    explicit FakeRuntimeIterator(std::size_t index)
        : index_(index)
    {
    }

    std::optional<TokenID> next() override { return std::nullopt; }
    std::size_t index() const { return index_; }

private:
    std::size_t index_;
};

class FakeRuntimeModel final : public LanguageModel {
public:
    FakeRuntimeModel(std::shared_ptr<FakeRuntimeState> state, int layers)
        : state_(std::move(state))
        , layers_(layers)
    {
    }

    KVCacheSet newCache(const GenerateParameters& parameters) override
    {
        {
            std::lock_guard lock(state_->mutex);
            state_->newCaches.push_back(parameters);
        }
        KVCacheSet caches;
        for (int layer = 0; layer < layers_; ++layer) {
            caches.push_back(std::make_shared<FakeRuntimeCache>(state_, 0));
        }
        return caches;
    }

    void forward(const TokenArray& tokens, KVCacheSet& caches) override
    {
        state_->advance(&FakeLanguageModelRuntime::Timing::forward);
        {
            std::lock_guard lock(state_->mutex);
            state_->forwards.push_back({ tokens, fakeRuntimeCacheLengths(caches) });
        }
        if (auto failure = state_->take(state_->forwardFailures)) {
            throw std::runtime_error(*failure);
        }
        for (auto& cache : caches) {
            std::static_pointer_cast<FakeRuntimeCache>(cache)->extend(int(tokens.ids.size()));
        }
    }

    std::unique_ptr<TokenIterator> makeTokenIterator(const TokenArray& input,
        std::optional<KVCacheSet> caches, const GenerateParameters& parameters) override
    {
        state_->advance(&FakeLanguageModelRuntime::Timing::iterator);
        std::size_t index = 0;
        {
            std::lock_guard lock(state_->mutex);
            std::optional<std::vector<int>> lengths;
            if (caches) {
                lengths = fakeRuntimeCacheLengths(*caches);
            }
            index = state_->iterators.size();
            state_->iterators.push_back({ input, lengths, parameters });
        }
        if (auto failure = state_->take(state_->iteratorFailures)) {
            throw std::runtime_error(*failure);
        }
        return std::make_unique<FakeRuntimeIterator>(index);
    }

private:
    std::shared_ptr<FakeRuntimeState> state_;
    int layers_;
};

// Waits, whatever cancellations come, until the test releases the held runs.
Async<void> holdFakeRun(FakeRuntimeState& state)
{
    std::shared_ptr<detail::WaiterList> released;
    {
        std::lock_guard lock(state.mutex);
        ++state.heldRuns;
        released = state.heldRunsReleased;
    }
    while (!released->isDone()) {
        try {
            co_await detail::waitFor(released);
        } catch (const CancellationError&) {
        }
    }
}

// Plays one scripted run into the stream.
Async<void> playFakeRun(FakeLanguageModelRuntime::Run run, AsyncStream<GenerationEvent> events,
    std::shared_ptr<FakeRuntimeState> state)
{
    GenerationCompletion completion { run.generatedTokenCount.value_or(int(run.chunks.size())),
        run.generationSeconds, run.stopReason };
    for (const auto& chunk : run.chunks) {
        if (co_await isCancelled()) {
            completion.stopReason = GenerationStopReason::cancelled;
            break;
        }
        events.send(GenerationChunk { chunk });
    }
    if (run.blockUntilCancelled && completion.stopReason != GenerationStopReason::cancelled) {
        auto never = std::make_shared<detail::WaiterList>();
        try {
            co_await detail::waitFor(never);
        } catch (const CancellationError&) {
            completion.stopReason = GenerationStopReason::cancelled;
        }
    }
    if (run.holdAfterCancel && completion.stopReason == GenerationStopReason::cancelled) {
        co_await holdFakeRun(*state);
    }
    events.send(completion);
    std::lock_guard lock(state->mutex);
    ++state->finishedGenerations;
}

} // namespace

FakeLanguageModelRuntime::TokenizerFacility::TokenizerFacility(std::function<void()> onEncode)
    : onEncode_(std::move(onEncode))
{
}

Async<std::shared_ptr<Tokenizer>> FakeLanguageModelRuntime::TokenizerFacility::load(
    const std::filesystem::path& folder)
{
    std::optional<std::string> failure;
    {
        std::lock_guard lock(mutex_);
        folders_.push_back(folder);
        if (!failures_.empty()) {
            failure = failures_.front();
            failures_.erase(failures_.begin());
        }
    }
    if (failure) {
        throw TokenizerError::loadFailed(*failure);
    }
    co_return std::make_shared<FakeTokenizer>(onEncode_);
}

void FakeLanguageModelRuntime::TokenizerFacility::failNextLoad(std::string detail)
{
    std::lock_guard lock(mutex_);
    failures_.push_back(std::move(detail));
}

std::vector<std::filesystem::path> FakeLanguageModelRuntime::TokenizerFacility::folders() const
{
    std::lock_guard lock(mutex_);
    return folders_;
}

FakeLanguageModelRuntime::FakeLanguageModelRuntime()
    : state_(std::make_shared<State>())
    // Weak: the state keeps the tokenizers that keep this hook.
    , tokenizers_([weak = std::weak_ptr<State>(state_)] {
        if (auto state = weak.lock()) {
            state->advance(&Timing::encode);
        }
    })
{
}

FakeLanguageModelRuntime::~FakeLanguageModelRuntime() = default;

Async<std::shared_ptr<ModelContainer>> FakeLanguageModelRuntime::loadContainer(
    const std::filesystem::path& directory, TokenizerLoader& tokenizerLoader)
{
    int layers = 0;
    {
        std::lock_guard lock(state_->mutex);
        state_->loads.push_back(directory);
        layers = state_->layerCount;
    }
    if (auto failure = state_->take(state_->loadFailures)) {
        throw LanguageModelError::loadFailed(*failure);
    }
    auto tokenizer = co_await tokenizerLoader.load(directory);
    {
        std::lock_guard lock(state_->mutex);
        state_->tokenizers.push_back(tokenizer);
    }
    ModelContext context { { directory.filename().string(), directory, {} },
        std::make_shared<FakeRuntimeModel>(state_, layers), std::move(tokenizer) };
    co_return std::make_shared<ModelContainer>(std::move(context));
}

GenerationTask FakeLanguageModelRuntime::startGeneration(int promptTokenCount,
    const ModelConfiguration& configuration, std::shared_ptr<Tokenizer>,
    std::unique_ptr<TokenIterator> iterator)
{
    state_->advance(&Timing::generation);
    Run run;
    {
        std::lock_guard lock(state_->mutex);
        auto* fakeIterator = dynamic_cast<FakeRuntimeIterator*>(iterator.get());
        state_->tasks.push_back(
            { promptTokenCount, configuration, fakeIterator ? fakeIterator->index() : 0 });
        if (!state_->runs.empty()) {
            run = state_->runs.front();
            state_->runs.pop_front();
        }
    }
    auto executor = boost::asio::make_strand(Runtime::shared().pool());
    return GenerationTask::start(
        executor, [run = std::move(run), state = state_](AsyncStream<GenerationEvent> events) {
            return playFakeRun(run, events, state);
        });
}

void FakeLanguageModelRuntime::failNextLoad(std::string detail)
{
    std::lock_guard lock(state_->mutex);
    state_->loadFailures.push_back(std::move(detail));
}

void FakeLanguageModelRuntime::failNextForward(std::string detail)
{
    std::lock_guard lock(state_->mutex);
    state_->forwardFailures.push_back(std::move(detail));
}

void FakeLanguageModelRuntime::failNextIterator(std::string detail)
{
    std::lock_guard lock(state_->mutex);
    state_->iteratorFailures.push_back(std::move(detail));
}

void FakeLanguageModelRuntime::enqueueRun(Run run)
{
    std::lock_guard lock(state_->mutex);
    state_->runs.push_back(std::move(run));
}

void FakeLanguageModelRuntime::releaseHeldRuns()
{
    std::shared_ptr<detail::WaiterList> released;
    {
        std::lock_guard lock(state_->mutex);
        released = state_->heldRunsReleased;
    }
    released->release();
}

int FakeLanguageModelRuntime::heldRuns() const
{
    std::lock_guard lock(state_->mutex);
    return state_->heldRuns;
}

void FakeLanguageModelRuntime::advanceClock(std::shared_ptr<ManualClock> clock, Timing timing)
{
    std::lock_guard lock(state_->mutex);
    state_->clock = std::move(clock);
    state_->timing = timing;
}

void FakeLanguageModelRuntime::setLayerCount(int layers)
{
    std::lock_guard lock(state_->mutex);
    state_->layerCount = layers;
}

std::vector<std::filesystem::path> FakeLanguageModelRuntime::loads() const
{
    std::lock_guard lock(state_->mutex);
    return state_->loads;
}

std::vector<std::shared_ptr<Tokenizer>> FakeLanguageModelRuntime::loadedTokenizers() const
{
    std::lock_guard lock(state_->mutex);
    return state_->tokenizers;
}

std::vector<GenerateParameters> FakeLanguageModelRuntime::newCaches() const
{
    std::lock_guard lock(state_->mutex);
    return state_->newCaches;
}

std::vector<FakeLanguageModelRuntime::ForwardCall> FakeLanguageModelRuntime::forwards() const
{
    std::lock_guard lock(state_->mutex);
    return state_->forwards;
}

std::vector<FakeLanguageModelRuntime::IteratorCall> FakeLanguageModelRuntime::iterators() const
{
    std::lock_guard lock(state_->mutex);
    return state_->iterators;
}

std::vector<FakeLanguageModelRuntime::TaskCall> FakeLanguageModelRuntime::tasks() const
{
    std::lock_guard lock(state_->mutex);
    return state_->tasks;
}

int FakeLanguageModelRuntime::finishedGenerations() const
{
    std::lock_guard lock(state_->mutex);
    return state_->finishedGenerations;
}

int FakeLanguageModelRuntime::cacheCopies() const
{
    std::lock_guard lock(state_->mutex);
    return state_->cacheCopies;
}

} // namespace tessary
