#include "Shell/DiagnosticProbesServices.h"

#include "Audio/AudioRecorder.h"
#include "Delivery/ModelDownloadManager.h"
#include "Dictation/HotkeyManager.h"
#include "Insertion/InsertionVerifier.h"
#include "Pill/PillController.h"
#include "Polish/PolishService.h"
#include "Shell/ServiceGraphGone.h"
#include "Shell/SystemServices.h"
#include "Speech/ParakeetTranscriber.h"
#include "WordmereEngine/CleanupLevel.h"

#include <QPointer>

#include <utility>

namespace tessary {

namespace {

SystemServices& alive(const QPointer<SystemServices>& graph)
{
    if (!graph) {
        throw ServiceGraphGone();
    }
    return *graph;
}

} // namespace

std::shared_ptr<DiagnosticProbesServices> DiagnosticProbesServices::live(
    SystemServices& graph, InsertionVerifier& verifier)
{
    QPointer<SystemServices> weak(&graph);
    auto* reader = &verifier;
    return std::make_shared<DiagnosticProbesServices>(DiagnosticProbesServices {
        .usesWorkerBackEnd = [weak] { return alive(weak).transcriber()->useGGUFPrototype(); },
        .isSpeechModelInstalled = [weak] { return alive(weak).transcriber()->isBundleInstalled(); },
        .unloadSpeechModel = [weak]() -> Async<void> {
            auto transcriber = alive(weak).transcriber();
            co_await transcriber->unload();
        },
        .countLocalWarmUp = [weak]() -> std::shared_ptr<void> {
            return std::make_shared<ModelDownloadManager::LocalWarmUpScope>(alive(weak).downloadManager());
        },
        .warmUpSpeechModel = [weak]() -> Async<void> {
            auto transcriber = alive(weak).transcriber();
            co_await transcriber->warmUp();
        },
        .fetchSpeechModel
        = [weak]() -> Async<void> { co_await alive(weak).downloadManager().warmUpForUse(); },
        .transcribe = [weak](std::vector<float> samples) -> Async<std::string> {
            auto transcriber = alive(weak).transcriber();
            co_return co_await transcriber->transcribe(std::move(samples));
        },
        .warmPolishMode = [weak](std::string mode) -> Async<bool> {
            auto polish = alive(weak).polish();
            std::optional<std::string> prewarm(std::move(mode));
            co_return co_await polish->warmActiveTier(std::move(prewarm), false);
        },
        .polish = [weak](std::string raw, wordmere::TextCategory category, wordmere::TextStyle style,
                      PolishPurpose purpose, std::string language) -> Async<PolishResult> {
            auto polish = alive(weak).polish();
            co_return co_await polish->process(std::move(raw), category, style, wordmere::CleanupLevel::light,
                true, std::move(language), purpose, {});
        },
        .warmUpMicrophone = [weak]() -> Async<void> {
            auto recorder = alive(weak).recorder();
            co_await recorder->warmUp();
        },
        .startMicrophone = [weak]() -> Async<void> {
            auto recorder = alive(weak).recorder();
            co_await recorder->start();
        },
        .stopMicrophone = [weak]() -> Async<std::vector<float>> {
            auto recorder = alive(weak).recorder();
            co_return co_await recorder->stop();
        },
        .lastFirstSampleLatency = [weak]() -> Async<double> {
            auto recorder = alive(weak).recorder();
            co_return co_await recorder->lastFirstSampleLatency();
        },
        .currentContext = [reader] { return AppContext::current(*reader); },
        .isOpaqueCodexTarget
        = [reader](const AppContext& context) { return context.isOpaqueCodexTarget(*reader); },
        .hasSelectedText
        = [reader](const AppContext& context) { return reader->selectedText(context).has_value(); },
        .logFocusedWindowTree = [reader](std::int32_t processID) { reader->logFocusedWindowTree(processID); },
        .dictationRunning =
            [weak] {
                const auto& ask = alive(weak).hotkeys().externalRideActive;
                return ask && ask();
            },
        .polishSelectedText =
            [weak] {
                auto* pill = alive(weak).environment().pillController();
                return pill && pill->polishSelectedText();
            },
    });
}

} // namespace tessary
