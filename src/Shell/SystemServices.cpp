#include "Shell/SystemServices.h"

#include "App/AppState.h"
#include "App/OnboardingStatus.h"
#include "App/PolishModelCatalog.h"
#include "Audio/AudioLevelMeter.h"
#include "Audio/AudioRecorder.h"
#include "Data/VocabStore.h"
#include "Delivery/LLMDownloadManager.h"
#include "Delivery/ModelDownloadManager.h"
#include "Delivery/ModelPaths.h"
#include "Delivery/SpeechModelStatus.h"
#include "Delivery/TierManifest.h"
#include "Dictation/DictationCoordinator.h"
#include "Dictation/HotkeyManager.h"
#include "Foundation/MainExecutor.h"
#include "Foundation/Task.h"
#include "Insertion/TextInsertionCoordinator.h"
#include "Polish/PolishService.h"
#include "Shell/ServiceGraphGone.h"
#include "Speech/ParakeetTranscriber.h"
#include "WordmereEngine/Cleanup/WordmerePipeline.h"

#include <QPointer>

#include <utility>
#include <vector>

namespace tessary {

namespace {

Async<void> validateThroughGraph(QPointer<SystemServices> graph, std::string tier, RemoteTier remote,
    std::filesystem::path folder, LLMDownloadManager::CommitStep commit)
{
    if (!graph) {
        throw ServiceGraphGone();
    }
    auto polish = graph->polish();
    const bool activate = !graph->environment().onboarding.isActive();
    co_await polish->validateAndCommitModel(
        std::move(tier), std::move(remote), std::move(folder), activate, std::nullopt, std::move(commit));
}

Async<void> attachLevelSink(std::shared_ptr<AudioRecorder> recorder, QPointer<AudioLevelMeter> meter)
{
    if (meter) {
        co_await recorder->setLevelSink(meter.data());
    }
}

} // namespace

SystemServices::SystemServices(ServicesEnvironment environment, QObject* parent)
    : QObject(parent)
    , environment_(std::move(environment))
{
}

SystemServices::~SystemServices() = default;

const std::shared_ptr<AudioRecorder>& SystemServices::recorder()
{
    if (!recorder_) {
        recorder_ = environment_.makeRecorder();
    }
    return recorder_;
}

AudioLevelMeter& SystemServices::levelMeter()
{
    if (!levelMeter_) {
        levelMeter_ = std::make_unique<AudioLevelMeter>(environment_.clock);
    }
    return *levelMeter_;
}

const std::shared_ptr<ParakeetTranscriber>& SystemServices::transcriber()
{
    if (!transcriber_) {
        transcriber_ = environment_.makeTranscriber();
    }
    return transcriber_;
}

ModelDownloadManager& SystemServices::downloadManager()
{
    if (!downloadManager_) {
        downloadManager_ = environment_.makeDownloadManager(transcriber());
    }
    return *downloadManager_;
}

HotkeyManager& SystemServices::hotkeys()
{
    if (!hotkeys_) {
        hotkeys_ = environment_.makeHotkeys();
    }
    return *hotkeys_;
}

TextInsertionCoordinator& SystemServices::inserter()
{
    if (!inserter_) {
        inserter_ = environment_.makeInserter();
    }
    return *inserter_;
}

const std::shared_ptr<wordmere::WordmerePipeline>& SystemServices::pipeline()
{
    if (!pipeline_) {
        std::vector<std::string> words;
        for (const auto& row : environment_.vocabulary.rows()) {
            words.push_back(row.word);
        }
        pipeline_ = std::make_shared<wordmere::WordmerePipeline>(std::move(words));
    }
    return pipeline_;
}

void SystemServices::setPipeline(std::shared_ptr<wordmere::WordmerePipeline> pipeline)
{
    pipeline_ = std::move(pipeline);
}

const std::shared_ptr<PolishService>& SystemServices::polish()
{
    if (!polish_) {
        auto words = pipeline();
        auto tier = initialActiveTier();
        // A missing or unreadable manifest starts the service without one; nothing is reported.
        auto manifest = TierManifest::load(ModelPaths::llmRoot(environment_.build) / TierManifest::fileName);
        std::shared_ptr<Clock> clock(std::shared_ptr<Clock>(), &environment_.clock);
        polish_ = PolishService::create({ environment_.polishEngine(), std::move(words), std::move(tier),
            std::move(manifest), std::move(clock), environment_.build });
    }
    return polish_;
}

DictationCoordinator& SystemServices::dictation()
{
    if (!dictation_) {
        dictation_ = environment_.makeDictation(*this);
    }
    return *dictation_;
}

std::string SystemServices::initialActiveTier() const
{
    for (const auto& row : environment_.state.polishTiers()) {
        if (row.active) {
            return row.id;
        }
    }
    return TierManifest::registeredDefaultTier;
}

void SystemServices::bootstrap()
{
    installTierHooks();
    setUpRecorderOnce();
    hotkeys().install();
    installSpeechModelControls();
}

void SystemServices::installTierHooks()
{
    auto& downloads = llmDownloads();
    QPointer<SystemServices> graph(this);
    downloads.validateAndCommitTier
        = [graph](std::string tier, RemoteTier remote, std::filesystem::path folder,
              LLMDownloadManager::CommitStep commit) {
              return validateThroughGraph(
                  graph, std::move(tier), std::move(remote), std::move(folder), std::move(commit));
          };
    downloads.didInstallTier = [graph](const std::string& tier) {
        // The first-run flow activates the tiers it installs itself.
        if (!graph || graph->environment().onboarding.isActive()) {
            return;
        }
        graph->environment().state.actions().makePolishModelActive(tier);
    };
    downloads.modelRequest = environment_.tierRequest;
    downloads.isTerminationJoinInFlight = environment_.terminationJoinInFlight;
}

void SystemServices::setUpRecorderOnce()
{
    if (didSetupRecorder_) {
        return;
    }
    didSetupRecorder_ = true;
    QPointer<AudioLevelMeter> meter(&levelMeter());
    spawn(mainExecutor(), attachLevelSink(recorder(), meter));
}

void SystemServices::installSpeechModelControls()
{
    auto& status = environment_.speechModelStatus;
    QPointer<SystemServices> graph(this);
    status.pauseDownload = [graph] {
        if (graph) {
            graph->downloadManager().cancel();
        }
    };
    status.discardDownload = [graph] {
        if (graph) {
            graph->downloadManager().discard();
        }
    };
    status.startDownload = [graph] {
        if (graph) {
            graph->downloadManager().startDownload();
        }
    };
}

} // namespace tessary
