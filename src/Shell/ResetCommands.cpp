#include "App/AppState.h"
#include "Data/JSONFileStore.h"
#include "Data/RecordingStore.h"
#include "Delivery/LLMDownloadManager.h"
#include "Delivery/ModelDownloadManager.h"
#include "Dictation/DictationCoordinator.h"
#include "Foundation/MainExecutor.h"
#include "Foundation/Task.h"
#include "Polish/PolishService.h"
#include "Shell/LiveCommandBindings.h"
#include "Shell/LoginItemManager.h"
#include "Shell/ProfileReset.h"
#include "Shell/SystemServices.h"

#include <QPointer>

#include <memory>
#include <string>
#include <unistd.h>

namespace tessary {

namespace {

// The dictation in progress and the open paste: both commands stop them first.
void stopWriters(SystemServices& services)
{
    services.dictation().discardForPrivacyErase();
    services.environment().reset.settlePaste();
}

Async<void> finishDataErase(RecordingStore& recordings, QPointer<AppState> state, bool othersErased)
{
    bool recordingsErased = co_await recordings.eraseEverything();
    if (!state) {
        co_return;
    }
    state->showToast(othersErased && recordingsErased ? "Deleted all local dictation data"
                                                      : "Couldn't verify every local item was deleted");
}

void deleteAllData(AppState& state, SystemServices& services)
{
    stopWriters(services);
    bool history = state.sessions().eraseEverything();
    bool transcripts = state.transcripts().eraseEverything();
    const auto& folder = services.environment().reset.dataFolder;
    auto& files = state.files();
    // The replacements' backups are left when the vocabulary's could not all be removed.
    bool vocabularyBackups = files.removeCorruptSiblings(folder / "vocabulary.json");
    bool replacementBackups = vocabularyBackups && files.removeCorruptSiblings(folder / "replacements.json");
    spawn(mainExecutor(),
        finishDataErase(services.environment().recordings, &state,
            history && transcripts && vocabularyBackups && replacementBackups));
}

ProfileReset::Participants resetParticipants(AppState& state, SystemServices& services)
{
    const auto& environment = services.environment();
    auto* graph = &services;
    auto* app = &state;
    ProfileReset::Participants participants;
    participants.stopWriters = [graph] { stopWriters(*graph); };
    participants.hold = &state.files().writeHold();
    participants.suspendTierDownloads = [graph](ProfileReset::Completion done) {
        graph->llmDownloads().prepareForTermination(std::move(done));
    };
    participants.drainSpeechModel = [graph](ProfileReset::Completion done) {
        graph->downloadManager().prepareForTermination(std::move(done));
    };
    participants.discardPartials = [graph](std::string scope) {
        return graph->llmDownloads().partials().discardPartialsAfterDraining(std::move(scope));
    };
    participants.unloadPolish = [graph] { return graph->polish()->unloadForLocalReset(); };
    participants.unregisterLoginItem
        = [items = &environment.loginItems] { return items->worker().set(false); };
    participants.eraseHistory = [app] { return app->sessions().eraseEverything(); };
    participants.eraseTranscripts = [app] { return app->transcripts().eraseEverything(); };
    participants.eraseRecordings
        = [recordings = &environment.recordings] { return recordings->eraseEverything(); };
    participants.deleteCredentials
        = [app] { return app->files().keychain().deleteLocalProfileCredentials(); };
    participants.removeSettings = [app] { app->settings().removeAll(); };
    participants.remover = environment.reset.remover.get();
    participants.spawnRelaunch = environment.reset.spawnRelaunch;
    participants.executable = ResetRelaunch::currentExecutable();
    participants.processID = ::getpid();
    participants.requestQuit = environment.reset.requestQuit;
    participants.showToast = [app](std::string text) { app->showToast(std::move(text)); };
    return participants;
}

Async<void> resetLocalProfile(QPointer<AppState> state, SystemServices* services)
{
    if (!state) {
        co_return;
    }
    ProfileReset reset(resetParticipants(*state, *services));
    co_await reset.run();
}

} // namespace

void LiveCommandBindings::bindErase(EngineActions& actions, AppState& state, SystemServices& services)
{
    auto* app = &state;
    auto* graph = &services;
    actions.deleteAllData = [app, graph] { deleteAllData(*app, *graph); };
    actions.resetLocalProfile = [app, graph] { spawn(mainExecutor(), resetLocalProfile(app, graph)); };
}

} // namespace tessary
