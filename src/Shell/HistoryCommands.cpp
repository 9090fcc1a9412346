#include "App/AppState.h"
#include "Audio/AudioFileLoader.h"
#include "Data/RecordingStore.h"
#include "Delivery/ModelDownloadManager.h"
#include "Dictation/PipelineParams.h"
#include "Foundation/CancellationCheck.h"
#include "Foundation/ExceptionText.h"
#include "Foundation/Logger.h"
#include "Foundation/MainExecutor.h"
#include "Foundation/Runtime.h"
#include "Foundation/Task.h"
#include "Polish/PolishService.h"
#include "Shell/LiveCommandBindings.h"
#include "Shell/RetryAudio.h"
#include "Shell/SystemServices.h"
#include "Speech/ParakeetTranscriber.h"
#include "WordmereEngine/LangID.h"

#include <QPointer>

#include <algorithm>
#include <string>
#include <vector>

namespace tessary {

namespace {

Logger& historyLog()
{
    static Logger log("wordmere", "history");
    return log;
}

std::string rawPolishToast(bool rawBorn, bool showsRaw)
{
    if (rawBorn) {
        return showsRaw ? "Exact transcription, before your word list"
                        : "Back to the text that was typed out";
    }
    return showsRaw ? "Cleanup removed, your exact words" : "Cleanup re-applied";
}

// The speech model made ready, the file decoded off the main thread and transcribed. Throws what they throw.
Async<std::string> transcribeSaved(SystemServices& services, std::filesystem::path wav)
{
    co_await services.downloadManager().warmUpForUse();
    auto decode = [wav] { return AudioFileLoader::load16kMono(wav); };
    auto samples = co_await runOn(Runtime::shared().poolExecutor(), std::move(decode));
    auto transcriber = services.transcriber();
    co_return co_await transcriber->transcribe(std::move(samples));
}

// The redone row replaces the old one at its place; a row deleted meanwhile stays deleted.
void storeRedone(AppState& state, const QUuid& id, const std::string& transcript, const PolishResult& result)
{
    auto removed = state.sessions().deleteEntry(id);
    if (!removed) {
        historyLog().info("redo: the row was deleted meanwhile, nothing stored");
        return;
    }
    auto redone = *removed;
    redone.polished = result.text.empty() ? transcript : result.text;
    redone.raw = transcript;
    redone.isRawBorn = !result.modelRan;
    redone.showRaw = false;
    redone.wordCountStored.reset();
    redone.polishPath = result.path;
    state.sessions().add(std::move(redone));
    state.showToast(result.modelRan ? "Transcription redone" : "Transcription redone, raw");
}

Async<void> redo(
    QPointer<SystemServices> services, QPointer<AppState> state, std::filesystem::path wav, QUuid id)
{
    std::string transcript;
    try {
        transcript = co_await transcribeSaved(*services, wav);
    } catch (...) {
        auto error = std::current_exception();
        if (isCancellation(error)) {
            throw;
        }
        historyLog().error("redo: {}", exceptionText(error));
        if (state) {
            state->showToast("Couldn't redo that dictation");
        }
        co_return;
    }
    if (!services || !state) {
        co_return;
    }
    if (transcript.empty()) {
        state->showToast("Nothing to transcribe in that audio");
        co_return;
    }
    auto params = PipelineParams::forStyle(state->activeStyleOverride().value_or(state->defaultStyle()));
    auto polish = services->polish();
    auto result = co_await polish->process(transcript, params.category, params.style, params.cleanup,
        state->polishEnabled(), wordmere::LangID::detect(transcript), PolishPurpose::dictation, {});
    if (state) {
        storeRedone(*state, id, transcript, result);
    }
}

Async<void> eraseDeleted(RecordingStore& recordings, QPointer<AppState> state, DictationEntry row)
{
    bool erased = co_await recordings.eraseArtifacts(std::move(row));
    if (state) {
        state->showToast(erased ? "Deleted dictation and its saved artifacts"
                                : "History deleted; some saved artifacts need attention");
    }
}

} // namespace

void LiveCommandBindings::bindHistory(EngineActions& actions, AppState& state, SystemServices& services)
{
    auto* app = &state;
    auto* graph = &services;
    actions.copyText = [app](const std::string& text) {
        app->pasteboard().setPlainText(text);
        app->showToast("Copied to clipboard");
    };
    actions.toggleRawPolish = [app](QUuid id) {
        const auto& entries = app->sessions().entries();
        auto row
            = std::find_if(entries.begin(), entries.end(), [&](const auto& entry) { return entry.id == id; });
        bool rawBorn = row != entries.end() && row->isRawBorn;
        if (auto showsRaw = app->sessions().toggleRawPolish(id)) {
            app->showToast(rawPolishToast(rawBorn, *showsRaw));
        }
    };
    actions.starEntry = [app](QUuid id) {
        app->showToast(app->sessions().toggleStar(id).value_or(false) ? "Starred" : "Unstarred");
    };
    actions.extractAudio = [app](QUuid) { app->showToast("Choose where to save the audio"); };
    actions.retryTranscription = [app, graph](QUuid id) {
        const auto& entries = app->sessions().entries();
        auto row
            = std::find_if(entries.begin(), entries.end(), [&](const auto& entry) { return entry.id == id; });
        if (row == entries.end()) {
            return;
        }
        auto wav = RetryAudio::savedWAV(*row);
        if (!wav) {
            app->showToast("No saved audio for this dictation");
            return;
        }
        app->showToast("Redoing this dictation");
        spawn(mainExecutor(), redo(graph, app, *wav, id));
    };
    actions.deleteEntry = [app, graph](QUuid id) {
        auto removed = app->sessions().deleteEntry(id);
        if (!removed) {
            return;
        }
        spawn(mainExecutor(), eraseDeleted(graph->environment().recordings, app, std::move(*removed)));
    };
}

} // namespace tessary
