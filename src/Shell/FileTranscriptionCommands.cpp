#include "App/AppState.h"
#include "Audio/AudioFileLoader.h"
#include "Data/TranscriptPhase.h"
#include "Data/TranscriptStore.h"
#include "Data/VocabStore.h"
#include "Delivery/ModelDownloadManager.h"
#include "Foundation/Async.h"
#include "Foundation/CancellationCheck.h"
#include "Foundation/ExceptionText.h"
#include "Foundation/Logger.h"
#include "Foundation/MainExecutor.h"
#include "Foundation/Task.h"
#include "Shell/LiveCommandBindings.h"
#include "Shell/SystemServices.h"
#include "Speech/ParakeetTranscriber.h"
#include "WordmereEngine/BuiltInVocabulary.h"
#include "WordmereEngine/UnicodeText.h"
#include "WordmereEngine/VocabWord.h"
#include "WordmereEngine/VocabularyCorrector.h"

#include <QPointer>
#include <QUuid>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessary {

namespace {

Logger& transcribeLog()
{
    static Logger log("wordmere", "transcribe");
    return log;
}

// What one file job starts with: its item, the file, the vocabulary of the moment it was given and the
// job given before it.
struct FileJob {
    QUuid id;
    std::filesystem::path file;
    std::vector<wordmere::VocabWord> vocabulary;
    Task<void> previous;
};

// The file's last path component; bytes that are not UTF-8 become U+FFFD.
std::string jobName(const std::filesystem::path& file)
{
    return wordmere::unicode::toUtf8(wordmere::unicode::fromUtf8(file.filename().native()));
}

// Waits until the previous job has ended, whatever its outcome. A stop of this job does not cut the wait
// short: the next job waits for this one only, so this one may end only after its predecessor has.
Async<void> awaitPredecessor(Task<void> previous)
{
    while (previous.isValid() && !previous.isFinished()) {
        try {
            co_await previous.join();
        } catch (const CancellationError&) {
            // The stop is noticed at the check that follows the wait.
        }
    }
}

// A job whose state or service graph went away ends as a stopped one.
void requireAlive(const QPointer<AppState>& state, const QPointer<SystemServices>& services)
{
    if (!state || !services) {
        throw CancellationError();
    }
}

Async<std::string> recognize(QPointer<SystemServices> services, std::vector<float> chunk)
{
    if (!services) {
        throw CancellationError();
    }
    auto transcriber = services->transcriber();
    co_return co_await transcriber->transcribe(std::move(chunk));
}

// The duration grows with the processed seconds; the progress is known only while there is an estimate.
Async<void> reportProgress(QPointer<AppState> state, QUuid id, double processed, double estimated)
{
    if (!state) {
        co_return;
    }
    auto& transcripts = state->transcripts();
    transcripts.setDuration(id, std::max(processed, estimated));
    if (estimated > 0) {
        transcripts.updateProgress(id, 0.99 * std::min(processed / estimated, 1.0));
    }
}

// The job's steps, all on the main thread; the file reader and the transcriber hop to their own contexts
// and back, so the loader's callbacks run here too. Throws what they throw, and CancellationError. The
// callbacks and awaited calls are named: g++ 12 destroys temporaries of a co_await expression twice.
Async<void> transcribe(QPointer<AppState> state, QPointer<SystemServices> services, FileJob job)
{
    auto predecessor = awaitPredecessor(job.previous);
    co_await std::move(predecessor);
    co_await checkCancellation();
    requireAlive(state, services);
    state->transcripts().setPhase(job.id, TranscriptPhase::transcribing);
    co_await services->downloadManager().warmUpForUse();
    co_await checkCancellation();
    auto id = job.id;
    AudioFileLoader::Recognize recognizeChunk
        = [services](std::vector<float> chunk) { return recognize(services, std::move(chunk)); };
    AudioFileLoader::Progress progress = [state, id](double processed, double estimated) {
        return reportProgress(state, id, processed, estimated);
    };
    AudioFileLoader::FinalizeText finalize
        = [vocabulary = std::move(job.vocabulary)](const std::vector<std::string>& texts) {
              return wordmere::VocabularyCorrector(vocabulary).correctRecordingChunks(texts);
          };
    auto loading = AudioFileLoader::transcribeFile(
        job.file, std::move(recognizeChunk), std::move(progress), std::move(finalize));
    auto transcript = co_await std::move(loading);
    co_await checkCancellation();
    requireAlive(state, services);
    state->transcripts().complete(id, transcript.text, std::nullopt, transcript.durationSec, std::nullopt);
    state->showToast(transcript.text.empty() ? "No speech found in that recording" : "Transcribed");
}

// A failed or stopped job leaves the list; only a failure is logged and shown.
void endFailed(const QPointer<AppState>& state, const QUuid& id, const std::exception_ptr& error)
{
    if (state) {
        state->transcripts().fail(id);
    }
    if (isCancellation(error)) {
        return;
    }
    auto description = exceptionText(error);
    transcribeLog().error("file transcription failed: {}", description);
    if (state) {
        state->showToast("Couldn't transcribe: " + description);
    }
}

Async<void> runJob(QPointer<AppState> state, QPointer<SystemServices> services, FileJob job)
{
    auto id = job.id;
    auto work = transcribe(state, services, std::move(job));
    try {
        co_await std::move(work);
    } catch (...) {
        endFailed(state, id, std::current_exception());
    }
}

// Registers the job, says whether it waits, and starts it behind the latest job, which it then becomes.
void startJob(
    AppState& state, SystemServices& services, Task<void>& latestJob, const std::filesystem::path& file)
{
    auto name = jobName(file);
    auto vocabulary
        = wordmere::BuiltInVocabulary::effectiveWords(services.environment().vocabulary.vocabWords());
    auto& transcripts = state.transcripts();
    bool waits = !transcripts.runs().empty();
    auto id = transcripts.begin(
        name, 0, state.language(), waits ? TranscriptPhase::queued : TranscriptPhase::transcribing);
    state.showToast(waits ? "Queued \u2014 " + name : "Transcribing, all on this computer");
    FileJob job { id, file, std::move(vocabulary), latestJob };
    latestJob = spawn(mainExecutor(), runJob(&state, &services, std::move(job)));
    transcripts.track(id, latestJob);
}

} // namespace

void LiveCommandBindings::bindFileTranscription(
    EngineActions& actions, AppState& state, SystemServices& services)
{
    auto* app = &state;
    auto* graph = &services;
    // The file-job holder: the task of the job given last, finished or not.
    auto latestJob = std::make_shared<Task<void>>();
    actions.transcribeFile = [app, graph, latestJob](const std::optional<std::filesystem::path>& file) {
        if (file) {
            startJob(*app, *graph, *latestJob, *file);
        }
    };
}

} // namespace tessary
