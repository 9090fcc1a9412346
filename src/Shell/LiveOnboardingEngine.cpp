#include "Shell/LiveOnboardingEngine.h"

#include "App/AppState.h"
#include "Audio/AudioLevelMeter.h"
#include "Audio/AudioRecorder.h"
#include "Data/ReplacementStore.h"
#include "Data/VocabStore.h"
#include "Delivery/LLMDownloadManager.h"
#include "Delivery/ModelDownloadManager.h"
#include "Delivery/ModelPaths.h"
#include "Delivery/SegmentedArtifactDownload.h"
#include "Dictation/DictationStage.h"
#include "Foundation/Logger.h"
#include "Foundation/MainExecutor.h"
#include "Foundation/SerialTaskQueue.h"
#include "Foundation/Task.h"
#include "Pill/PillController.h"
#include "Pill/PillWindow.h"
#include "Platform/Audio/AudioPlatform.h"
#include "Polish/PolishPath.h"
#include "Polish/PolishPrompts.h"
#include "Polish/PolishPurpose.h"
#include "Polish/PolishService.h"
#include "Shell/SystemServices.h"
#include "Speech/ParakeetTranscriber.h"
#include "WordmereEngine/BuiltInVocabulary.h"
#include "WordmereEngine/CleanupLevel.h"
#include "WordmereEngine/LangID.h"
#include "WordmereEngine/ReplacementsPass.h"
#include "WordmereEngine/TextCategory.h"
#include "WordmereEngine/TextStyle.h"
#include "WordmereEngine/VocabularyCorrector.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

namespace tessary::LiveOnboardingEngine {

namespace {

using DownloadProgress = OnboardingEngine::DownloadProgress;
using DownloadResult = OnboardingEngine::DownloadResult;
using TierProgress = OnboardingEngine::TierProgress;
using TryOutcome = OnboardingEngine::TryOutcome;

const Logger& log()
{
    static const Logger logger("wordmere", "onboarding");
    return logger;
}

// The take's text is served: polished by the model, or cleaned up without it when no tier is installed.
bool deliversText(const PolishResult& result)
{
    return (result.path == PolishPath::modelRan || result.path == PolishPath::notDeployed)
        && !result.text.empty();
}

double megabytes(std::int64_t bytes)
{
    return static_cast<double>(bytes) / 1'000'000.0;
}

// Hands the values of a main-thread object to a receiver, each on a later turn of the main loop and in
// order: first the value read when the feed is made, then one per change signal, read when it fires.
// Destroying the feed ends it, values still on their way included.
class QueuedFeed {
public:
    using Delivery = std::function<void()>;
    using Snapshot = std::function<Delivery()>;

    // `source` carries the posted values: they go with it.
    QueuedFeed(QObject* source, Snapshot snapshot)
        : source_(source)
        , snapshot_(std::move(snapshot))
    {
        post();
    }
    ~QueuedFeed()
    {
        for (const auto& connection : connections_) {
            QObject::disconnect(connection);
        }
    }
    QueuedFeed(const QueuedFeed&) = delete;
    QueuedFeed& operator=(const QueuedFeed&) = delete;

    template <typename Sender, typename Signal> void follow(Sender* sender, Signal signal)
    {
        connections_.push_back(QObject::connect(sender, signal, source_, [this] { post(); }));
    }

private:
    void post()
    {
        QMetaObject::invokeMethod(
            source_,
            [alive = std::weak_ptr<void>(alive_), delivery = snapshot_()] {
                if (!alive.expired()) {
                    delivery();
                }
            },
            Qt::QueuedConnection);
    }

    QObject* source_;
    Snapshot snapshot_;
    std::shared_ptr<void> alive_ = std::make_shared<int>(0);
    std::vector<QMetaObject::Connection> connections_;
};

// What the slots share for the life of the engine.
struct EngineState {
    // The feeds of the current speech download.
    std::vector<std::unique_ptr<QueuedFeed>> speechBox;
    // Raised by every start, cancel and discard of a tier; a request acts only while its value holds.
    std::map<std::string, int> tierGenerations;
    std::map<std::string, std::unique_ptr<QueuedFeed>> tierSubscriptions;
    // Orders a take's recorder stop after its start.
    SerialTaskQueue recorderQueue;
};

struct Context {
    LiveOnboardingEngineServices services;
    std::shared_ptr<EngineState> state = std::make_shared<EngineState>();
    // Set when the last copy of the engine is gone: the services need outlive only the engine, so the work
    // still on its way then ends without touching them or reporting.
    bool closed = false;
};

using Shared = std::shared_ptr<Context>;

// The engine's slots share one hold on the context; pending work keeps only the context itself.
class EngineHold {
public:
    explicit EngineHold(Shared context)
        : context(std::move(context))
    {
    }
    ~EngineHold()
    {
        context->closed = true;
        context->state->speechBox.clear();
        context->state->tierSubscriptions.clear();
    }
    EngineHold(const EngineHold&) = delete;
    EngineHold& operator=(const EngineHold&) = delete;

    const Shared context;
};

bool closed(const Shared& context)
{
    return context->closed;
}
using WeakState = std::weak_ptr<EngineState>;

// Empties the box before the completion runs, so that a download the completion starts keeps its feeds.
void endSpeechRun(const WeakState& weak, const OnboardingEngine::CompletionCallback& completion,
    std::optional<DownloadResult> result)
{
    if (auto state = weak.lock()) {
        state->speechBox.clear();
    }
    if (result) {
        completion(std::move(*result));
    }
}

void followSpeechProgress(const Shared& context, OnboardingEngine::ProgressCallback progress)
{
    auto& manager = context->services.speechDownloads;
    auto feed = std::make_unique<QueuedFeed>(&manager, [&manager, progress = std::move(progress)] {
        DownloadProgress value { megabytes(manager.bytesDownloaded()),
            megabytes(std::max<std::int64_t>(manager.totalBytes(), 1)),
            manager.isDownloading() ? std::optional(manager.caption()) : std::nullopt };
        return QueuedFeed::Delivery([progress, value] { progress(value); });
    });
    feed->follow(&manager, &ModelDownloadManager::progressChanged);
    feed->follow(&manager, &ModelDownloadManager::bytesDownloadedChanged);
    feed->follow(&manager, &ModelDownloadManager::totalBytesChanged);
    feed->follow(&manager, &ModelDownloadManager::captionChanged);
    context->state->speechBox.push_back(std::move(feed));
}

// A phase the manager already shows when the feed is made (left by an earlier run) is passed over: only a
// result after the run was seen starting counts. Success waits for ready, since the preparation after
// compiling may still fail.
void onSpeechPhase(const ModelDownloadManager::Phase& phase, bool& started, const WeakState& state,
    const OnboardingEngine::CompletionCallback& completion)
{
    using Kind = ModelDownloadManager::Phase::Kind;
    switch (phase.kind) {
    case Kind::preparing:
    case Kind::downloading:
    case Kind::compiling:
        started = true;
        break;
    case Kind::ready:
        if (started) {
            endSpeechRun(state, completion, DownloadResult::success());
        }
        break;
    case Kind::failed:
        if (started) {
            endSpeechRun(state, completion, DownloadResult::failure(phase.failure));
        }
        break;
    case Kind::idle:
        if (started) {
            endSpeechRun(state, completion, std::nullopt);
        }
        break;
    }
}

void followSpeechPhase(const Shared& context, OnboardingEngine::CompletionCallback completion)
{
    auto& manager = context->services.speechDownloads;
    auto started = std::make_shared<bool>(false);
    WeakState weak = context->state;
    auto feed = std::make_unique<QueuedFeed>(&manager, [&manager, started, weak, completion] {
        return QueuedFeed::Delivery([phase = manager.phase(), started, weak, completion] {
            onSpeechPhase(phase, *started, weak, completion);
        });
    });
    feed->follow(&manager, &ModelDownloadManager::phaseChanged);
    context->state->speechBox.push_back(std::move(feed));
}

void startSpeechDownload(const Shared& context, OnboardingEngine::ProgressCallback progress,
    OnboardingEngine::CompletionCallback completion)
{
    auto& services = context->services;
    if (services.speechModelInstalled()) {
        const auto full = megabytes(ModelDownloadManager::expectedTotalBytes);
        progress({ full, full, std::nullopt });
        completion(DownloadResult::success());
        return;
    }
    if (services.speechDownloads.isDownloading()) {
        completion(DownloadResult::failure(busyText));
        return;
    }
    context->state->speechBox.clear();
    followSpeechProgress(context, std::move(progress));
    followSpeechPhase(context, std::move(completion));
    services.speechDownloads.startDownload();
}

Async<std::optional<RemoteManifest>> remoteManifest(const Shared& context)
{
    std::optional<RemoteManifest> manifest;
    try {
        manifest = co_await context->services.fetchRemoteManifest();
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& error) {
        log().notice("remote manifest unavailable: {}", error.what());
    }
    co_return manifest;
}

void followTier(const Shared& context, const std::string& tier, int generation,
    const OnboardingEngine::TierCallback& progress)
{
    auto& downloads = context->services.tierDownloads;
    WeakState weak = context->state;
    auto feed = std::make_unique<QueuedFeed>(&downloads, [&downloads, tier, generation, weak, progress] {
        auto found = downloads.states().find(tier);
        auto state = found == downloads.states().end() ? std::nullopt : std::optional(found->second);
        return QueuedFeed::Delivery([tier, generation, weak, progress, state] {
            auto shared = weak.lock();
            if (state && shared && shared->tierGenerations[tier] == generation) {
                progress(tier, tierProgress(*state));
            }
        });
    });
    feed->follow(&downloads, &LLMDownloadManager::statesChanged);
    context->state->tierSubscriptions[tier] = std::move(feed);
}

const RemoteTier* listedTier(const std::optional<RemoteManifest>& manifest, const std::string& tier)
{
    if (!manifest) {
        return nullptr;
    }
    auto found = manifest->tiers.find(tier);
    return found == manifest->tiers.end() ? nullptr : &found->second;
}

Async<void> runTier(Shared context, std::string tier, int generation, OnboardingEngine::TierCallback progress)
{
    if (closed(context)) {
        co_return;
    }
    auto& services = context->services;
    auto installed = services.installedTiers();
    if (installed && installed->isDeployed(tier, services.build)) {
        progress(tier, { TierProgress::Phase::ready(), 1.0, installedCaption });
        co_return;
    }
    auto manifest = co_await remoteManifest(context);
    if (closed(context) || context->state->tierGenerations[tier] != generation) {
        co_return;
    }
    const auto* remote = listedTier(manifest, tier);
    if (!remote) {
        log().notice("polish tier {} unavailable: the service lists no copy of it", tier);
        progress(tier, { TierProgress::Phase::unavailable(polishUnavailableText), 0, polishUnavailableText });
        co_return;
    }
    followTier(context, tier, generation, progress);
    services.tierDownloads.download(tier, *remote);
}

void startTierDownloads(const Shared& context, const std::vector<std::string>& tiers,
    const OnboardingEngine::TierCallback& progress)
{
    for (const auto& tier : tiers) {
        const int generation = ++context->state->tierGenerations[tier];
        spawn(mainExecutor(), runTier(context, tier, generation, progress));
    }
}

void supersedeTier(const Shared& context, const std::string& tier)
{
    ++context->state->tierGenerations[tier];
    context->state->tierSubscriptions.erase(tier);
}

bool finishModelSetup(const Shared& context, const std::string& tier)
{
    auto& services = context->services;
    if (!services.activatePolishTier(tier)) {
        return false;
    }
    services.state.actions().makePolishModelActive(tier);
    services.state.setPolishEnabled(true);
    services.state.persist();
    return true;
}

Async<bool> warmSpeech(Shared context, OnboardingEngine::WarmCallback report)
{
    if (closed(context)) {
        co_return false;
    }
    bool warmed = true;
    try {
        co_await context->services.speechDownloads.warmUpForUse();
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& error) {
        log().error("onboarding speech warm-up failed: {}", error.what());
        warmed = false;
    }
    if (closed(context)) {
        co_return false;
    }
    if (warmed) {
        report(OnboardingEngine::WarmModel::speech);
    }
    co_return warmed;
}

Async<bool> warmPolishModes(Shared context, OnboardingEngine::WarmCallback report)
{
    for (const auto& mode : PolishPrompts::preparedModes()) {
        if (closed(context)) {
            co_return false;
        }
        if (!co_await context->services.warmPolish(mode)) {
            log().error("onboarding polish warm-up failed in mode {}", mode);
            co_return false;
        }
    }
    if (closed(context)) {
        co_return false;
    }
    report(OnboardingEngine::WarmModel::polish);
    co_return true;
}

Async<bool> warmUpModelsReportingReady(Shared context, OnboardingEngine::WarmCallback report)
{
    co_await context->services.prepareIdleInput();
    if (closed(context)) {
        co_return false;
    }
    auto speech = spawn(mainExecutor(), warmSpeech(context, report));
    auto polish = spawn(mainExecutor(), warmPolishModes(context, report));
    const bool speechWarm = co_await speech.value();
    const bool polishWarm = co_await polish.value();
    co_return speechWarm&& polishWarm;
}

Async<bool> warmUpSpeechAlone(Shared context)
{
    auto preparing = context->services.prepareIdleInput();
    co_await std::move(preparing);
    if (closed(context)) {
        co_return false;
    }
    auto warming = warmSpeech(context, [](OnboardingEngine::WarmModel) {});
    co_return co_await std::move(warming);
}

void applyPillChoice(const Shared& context, bool show)
{
    const auto& actions = context->services.state.actions();
    actions.setPillVisibility(show);
    if (show) {
        actions.setPillRestHidden(false);
    }
}

void showPillPreview(const LiveOnboardingEngineServices& services)
{
    if (auto* controller = services.pillController()) {
        controller->setRestHidden(false);
    }
    if (auto* window = services.pillWindow()) {
        window->updateInteractivity();
        window->show();
    }
}

void previewPill(const Shared& context, bool on)
{
    const auto& services = context->services;
    if (on) {
        showPillPreview(services);
        return;
    }
    if (auto* controller = services.pillController()) {
        controller->setRestHidden(services.state.pillRestHidden());
    }
    if (auto* window = services.pillWindow()) {
        window->updateInteractivity();
        window->hide();
    }
}

void applyStage(const LiveOnboardingEngineServices& services, const DictationStage& stage)
{
    if (auto* pill = services.pillController()) {
        pill->applyStage(stage);
    }
}

Async<void> warmSpeechQuietly(Shared context)
{
    if (closed(context)) {
        co_return;
    }
    try {
        co_await context->services.speechDownloads.warmUpForUse();
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& error) {
        log().notice("test take: speech warm-up failed: {}", error.what());
    }
}

Async<void> warmPolishQuietly(Shared context)
{
    if (closed(context)) {
        co_return;
    }
    co_await context->services.warmPolish(std::nullopt);
}

Async<void> startRecorder(Shared context)
{
    auto& services = context->services;
    try {
        if (closed(context)) {
            co_return;
        }
        co_await services.warmUpRecorder();
        if (closed(context)) {
            co_return;
        }
        co_await services.startRecorder();
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& error) {
        log().error("test take: the recorder did not start: {}", error.what());
        if (!closed(context)) {
            services.levelMeter.stop();
        }
    }
}

void startTryRecording(const Shared& context)
{
    auto& services = context->services;
    services.levelMeter.start();
    showPillPreview(services);
    if (auto* pill = services.pillController()) {
        pill->demoRecordingStarted();
    }
    spawn(mainExecutor(), warmSpeechQuietly(context));
    spawn(mainExecutor(), warmPolishQuietly(context));
    context->state->recorderQueue.enqueue([context] { return startRecorder(context); });
}

Async<std::optional<std::string>> transcribeTake(Shared context, std::vector<float> samples)
{
    auto& services = context->services;
    std::optional<std::string> text;
    try {
        co_await services.speechDownloads.warmUpForUse();
        if (closed(context)) {
            co_return text;
        }
        text = co_await services.transcribe(std::move(samples));
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& error) {
        log().error("test take: transcription failed: {}", error.what());
    }
    co_return text;
}

Async<void> processTake(Shared context, std::vector<float> samples, OnboardingEngine::OutcomeCallback outcome)
{
    auto& services = context->services;
    auto fail = [&](const char* message) {
        outcome(TryOutcome::failed(message));
        applyStage(services, DictationStage::failed());
    };
    if (closed(context)) {
        co_return;
    }
    if (samples.empty()) {
        fail(services.microphoneAuthorized() ? nothingRecordedText : microphoneOffText);
        co_return;
    }
    auto text = co_await transcribeTake(context, std::move(samples));
    if (closed(context)) {
        co_return;
    }
    if (!text) {
        fail(transcriptionFailedText);
        co_return;
    }
    if (text->empty()) {
        fail(emptyTakeText);
        co_return;
    }
    outcome(TryOutcome::transcribed(*text));
    applyStage(services, DictationStage::polishing());
    auto vocabulary = wordmere::BuiltInVocabulary::effectiveWords(services.vocabulary());
    auto result = co_await processOnboardingDictation(
        *text, std::move(vocabulary), services.replacements(), services.polish);
    if (closed(context)) {
        co_return;
    }
    if (deliversText(result)) {
        outcome(TryOutcome::polished(result.text));
        applyStage(services, DictationStage::done());
        co_return;
    }
    fail(polishFailedText);
}

Async<void> stopRecorder(Shared context, OnboardingEngine::OutcomeCallback outcome)
{
    std::vector<float> samples;
    try {
        samples = co_await context->services.stopRecorder();
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& error) {
        log().error("test take: the recorder did not stop cleanly: {}", error.what());
    }
    if (closed(context)) {
        co_return;
    }
    // The transcription runs apart, so that a later take's start need not wait for it.
    spawn(mainExecutor(), processTake(context, std::move(samples), std::move(outcome)));
}

void stopTryRecording(const Shared& context, OnboardingEngine::OutcomeCallback outcome)
{
    auto& services = context->services;
    services.levelMeter.stop();
    if (auto* pill = services.pillController()) {
        pill->demoRecordingFinished();
    }
    context->state->recorderQueue.enqueue(
        [context, outcome = std::move(outcome)] { return stopRecorder(context, outcome); });
}

Async<std::optional<RemoteManifest>> fetchManifest(Shared context)
{
    co_return co_await remoteManifest(context);
}

std::optional<TierManifest> installedTiers(const BuildInfo& build)
{
    const auto root = ModelPaths::llmRoot(build);
    ModelPaths::ensureDirectory(root);
    return TierManifest::load(root / TierManifest::fileName);
}

Async<PolishResult> polishTake(std::shared_ptr<PolishService> service, std::string text)
{
    auto language = wordmere::LangID::detect(text);
    co_return co_await service->process(std::move(text), wordmere::TextCategory::other,
        wordmere::TextStyle::formal, wordmere::CleanupLevel::light, true, std::move(language),
        PolishPurpose::dictation, {});
}

LiveOnboardingEngineServices doorsOf(SystemServices& services, Links links)
{
    auto& environment = services.environment();
    auto recorder = services.recorder();
    auto transcriber = services.transcriber();
    auto polish = services.polish();
    QPointer<SystemServices> graph(&services);
    LiveOnboardingEngineServices doors { environment.state, services.downloadManager(),
        services.llmDownloads(), services.levelMeter(), environment.build };
    doors.speechModelInstalled
        = [transcriber] { return transcriber->isBundleInstalled() && !transcriber->runsEmbeddedModel(); };
    doors.fetchRemoteManifest = std::move(links.fetchRemoteManifest);
    doors.installedTiers = [build = environment.build] { return installedTiers(build); };
    doors.partialBytes
        = [&segments = links.segments](const std::string& id) { return segments.partialBytes(id); };
    doors.pauseTier = [graph](const std::string& tier) {
        if (graph) {
            graph->llmDownloads().cancelDownload(tier);
        }
    };
    doors.discardTier = [graph](const std::string& tier) {
        if (graph) {
            graph->llmDownloads().discardDownload(tier);
        }
    };
    doors.activatePolishTier = [polish](const std::string& tier) {
        polish->reloadManifest();
        return polish->setActiveTier(tier);
    };
    doors.warmPolish = [polish](std::optional<std::string> mode) {
        return polish->warmActiveTier(std::move(mode), false);
    };
    doors.polish = [polish](std::string text) { return polishTake(polish, std::move(text)); };
    doors.transcribe
        = [transcriber](std::vector<float> samples) { return transcriber->transcribe(std::move(samples)); };
    doors.prepareIdleInput = [recorder] { return recorder->prepareIdleInput(); };
    doors.warmUpRecorder = [recorder] { return recorder->warmUp(); };
    doors.startRecorder = [recorder] { return recorder->start(); };
    doors.stopRecorder = [recorder] { return recorder->stop(); };
    doors.microphoneAuthorized = [&audio = links.audio] {
        return audio.authorization() == platform::MicrophoneAuthorization::authorized;
    };
    doors.vocabulary = [&vocabulary = environment.vocabulary] { return vocabulary.vocabWords(); };
    doors.replacements = [&replacements = links.replacements] { return replacements.engineEntries(); };
    doors.pillWindow = environment.pillWindow;
    doors.pillController = environment.pillController;
    return doors;
}

} // namespace

OnboardingEngine make(SystemServices& services, Links links)
{
    return make(doorsOf(services, std::move(links)));
}

OnboardingEngine make(LiveOnboardingEngineServices services)
{
    auto hold
        = std::make_shared<const EngineHold>(std::make_shared<Context>(Context { std::move(services) }));
    OnboardingEngine engine;
    engine.startParakeetDownload = [hold](auto progress, auto completion) {
        startSpeechDownload(hold->context, std::move(progress), std::move(completion));
    };
    engine.discardParakeetDownload = [hold] { hold->context->services.speechDownloads.discard(); };
    engine.cancelParakeetDownload = [hold] { hold->context->services.speechDownloads.cancel(); };
    engine.fetchManifest = [hold] { return fetchManifest(hold->context); };
    engine.startTierDownloads
        = [hold](std::vector<std::string> tiers, OnboardingEngine::TierCallback progress) {
              startTierDownloads(hold->context, tiers, progress);
          };
    engine.partialDownloadBytes
        = [hold](const std::string& id) { return hold->context->services.partialBytes(id); };
    engine.cancelSingleTierDownload = [hold](const std::string& tier) {
        supersedeTier(hold->context, tier);
        hold->context->services.pauseTier(tier);
    };
    engine.discardSingleTierDownload = [hold](const std::string& tier) {
        supersedeTier(hold->context, tier);
        hold->context->services.discardTier(tier);
    };
    engine.finishModelSetup
        = [hold](const std::string& tier) { return finishModelSetup(hold->context, tier); };
    engine.warmUpModelsReportingReady = [hold](OnboardingEngine::WarmCallback report) {
        return warmUpModelsReportingReady(hold->context, std::move(report));
    };
    engine.warmUpSpeech = [hold] { return warmUpSpeechAlone(hold->context); };
    engine.applyPillChoice = [hold](bool show) { applyPillChoice(hold->context, show); };
    engine.previewPill = [hold](bool on) { previewPill(hold->context, on); };
    engine.startTryRecording = [hold] { startTryRecording(hold->context); };
    engine.stopTryRecording = [hold](OnboardingEngine::OutcomeCallback outcome) {
        stopTryRecording(hold->context, std::move(outcome));
    };
    return engine;
}

OnboardingEngine::TierProgress tierProgress(const TierDownloadState& state)
{
    using Kind = TierDownloadState::Phase::Kind;
    static const std::string pausedText = "Paused. Press Resume to continue.";
    // A progress that is not a number shows as none.
    const double fraction = std::isfinite(state.progress) ? state.progress : 0;
    switch (state.phase.kind) {
    case Kind::failed:
        return { TierProgress::Phase::failed(state.phase.message), fraction, state.phase.message };
    case Kind::paused:
        return { TierProgress::Phase::paused(pausedText), fraction, pausedText };
    case Kind::idle:
        return { TierProgress::Phase::waiting(), fraction, "Waiting\u2026" };
    case Kind::downloading: {
        if (state.caption.empty()) {
            return { TierProgress::Phase::downloading(), fraction, "Downloading\u2026" };
        }
        const auto percent = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 100);
        return { TierProgress::Phase::downloading(), fraction,
            state.caption + " \u00b7 " + std::to_string(percent) + "%" };
    }
    case Kind::verifying:
    case Kind::unpacking:
        return { TierProgress::Phase::finishing(), 1.0, "Finishing\u2026" };
    case Kind::ready:
        return { TierProgress::Phase::ready(), 1.0, installedCaption };
    }
    return { TierProgress::Phase::waiting(), fraction, "Waiting\u2026" };
}

Async<PolishResult> processOnboardingDictation(std::string raw, std::vector<wordmere::VocabWord> vocabulary,
    std::vector<wordmere::ReplacementEntry> replacements,
    std::function<Async<PolishResult>(std::string)> polish)
{
    auto text = vocabulary.empty() ? std::move(raw) : wordmere::VocabularyCorrector(vocabulary).correct(raw);
    auto result = co_await polish(std::move(text));
    if (deliversText(result)) {
        result.text = wordmere::ReplacementsPass::apply(result.text, replacements);
    }
    co_return result;
}

} // namespace tessary::LiveOnboardingEngine
