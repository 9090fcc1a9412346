// The processing run of a take: finish, the pipeline from samples to delivered text, History and the
// diagnostic record.

#include "Dictation/DictationCoordinator.h"
#include "Dictation/TargetCategory.h"
#include "Foundation/CancellationCheck.h"
#include "Foundation/ExceptionText.h"
#include "Foundation/MainExecutor.h"
#include "Insertion/TextInsertionError.h"
#include "WordmereEngine/BuiltInVocabulary.h"
#include "WordmereEngine/ContractV2.h"
#include "WordmereEngine/LangID.h"
#include "WordmereEngine/ReplacementsPass.h"
#include "WordmereEngine/VocabularyCorrector.h"

#include <cstdint>
#include <exception>
#include <limits>
#include <utility>

namespace tessary {

namespace {

constexpr double processingSampleRate = 16000;

// What a failed insertion shows and keeps.
struct InsertionFailureOutcome {
    std::optional<std::string> toast;
    std::optional<std::string> copyHeading;
    std::optional<std::string> shortText;
    bool keepsHistory = true;
};

// `windowTarget`: the take's target was a window without an accessible field.
InsertionFailureOutcome insertionFailureOutcome(const std::exception_ptr& error, bool windowTarget)
{
    const char* noPasteArea = windowTarget ? "Couldn't type into this window" : "No paste area selected";
    try {
        std::rethrow_exception(error);
    } catch (const TextInsertionError& failure) {
        switch (failure.errorCase()) {
        case TextInsertionError::Case::pasteboardLost:
            return { {}, "Clipboard changed during paste", {}, true };
        case TextInsertionError::Case::deliveryUncertain:
            return { {}, "Check whether text appeared", {}, true };
        case TextInsertionError::Case::sensitiveField:
            return { "Protected field \u2014 transcript discarded", {}, "protected field", false };
        case TextInsertionError::Case::accessibilityDenied:
            return { "Accessibility permission is required to paste", {}, "needs Accessibility", true };
        case TextInsertionError::Case::passwordPrompt:
            // Offered for copying, but never kept: it may be the password.
            return { {}, noPasteArea, {}, false };
        case TextInsertionError::Case::noFocus:
        case TextInsertionError::Case::targetUnavailable:
        case TextInsertionError::Case::insertionUnverified:
        case TextInsertionError::Case::typingFailed:
            break;
        }
        return { {}, noPasteArea, {}, true };
    } catch (...) {
        return { {}, noPasteArea, {}, true };
    }
}

// Words of a History entry: the non-empty pieces between spaces, line feeds and tabs.
std::int64_t historyWordCount(std::string_view text)
{
    std::int64_t count = 0;
    bool inWord = false;
    for (const char c : text) {
        const bool separator = c == ' ' || c == '\n' || c == '\t';
        if (!separator && !inWord) {
            ++count;
        }
        inWord = !separator;
    }
    return count;
}

// Characters (code points) of UTF-8 text.
std::int64_t characterCount(std::string_view text)
{
    std::int64_t count = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

} // namespace

void DictationCoordinator::finish()
{
    if (!isCapturing_) {
        return;
    }
    isCapturing_ = false;
    const int runID = openProcessingRun();
    services_.levelMeter.stop();
    auto context = services_.targets.current();
    targetContext_ = unknownContext();
    const auto now = services_.clock.now();
    const double elapsed = captureStartedAt_ ? std::chrono::duration<double>(now - *captureStartedAt_).count()
                                             : std::numeric_limits<double>::max();
    captureStartedAt_.reset();
    recorderOps_.enqueue([self = QPointer(this), runID, context, elapsed, now]() -> Async<void> {
        if (!self) {
            co_return;
        }
        auto& recorder = self->services_.recorder;
        std::vector<float> samples;
        std::exception_ptr failure;
        try {
            samples = co_await recorder.stop();
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self) {
            co_return;
        }
        if (failure) {
            if (isCancellation(failure)) {
                self->finishProcessingRun(runID);
            } else {
                self->finishRunAnnouncing(runID, "Recording failed", "recording failed");
            }
            co_return;
        }
        const bool hitLimit = co_await recorder.didHitMaxLength();
        const double latency = co_await recorder.lastStartLatency();
        if (!self) {
            co_return;
        }
        std::optional<std::string> trailing;
        if (hitLimit) {
            trailing = maxLengthNote;
        }
        const auto emptyKind = elapsed < latency + 0.25 ? EmptyTakeKind::tooShort : EmptyTakeKind::noAudio;
        self->launchProcessing(std::move(samples), context, runID, std::move(trailing), emptyKind, now);
    });
}

void DictationCoordinator::launchProcessing(std::vector<float> samples, AppContext context, int runID,
    std::optional<std::string> trailingNotice, EmptyTakeKind emptyKind, Clock::TimePoint startedAt)
{
    auto work
        = [self = QPointer(this), samples = std::move(samples), context = std::move(context), runID,
              trailingNotice = std::move(trailingNotice), emptyKind, startedAt]() mutable -> Async<void> {
        if (!self) {
            co_return;
        }
        try {
            co_await self->process(std::move(samples), std::move(context), runID, std::move(trailingNotice),
                emptyKind, startedAt);
        } catch (const CancellationError&) {
            // An abandoned run drains; its end belongs to whoever abandoned it.
        } catch (const std::exception& error) {
            if (self) {
                self->plog_.error("pipeline: run={} stopped by an error: {}", runID, error.what());
            }
        }
        if (self) {
            self->finishProcessingRun(runID);
        }
    };
    processingTask_ = spawn(mainExecutor(), std::move(work));
}

long long DictationCoordinator::millisecondsSince(Clock::TimePoint since) const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(services_.clock.now() - since).count();
}

Async<void> DictationCoordinator::process(std::vector<float> samples, AppContext context, int runID,
    std::optional<std::string> trailingNotice, EmptyTakeKind emptyKind, Clock::TimePoint startedAt)
{
    QPointer self(this);
    // The run goes on only while its task stands and it still owns the coordinator.
    auto stillOwner = [&self, runID]() -> Async<bool> {
        const bool cancelled = co_await isCancelled();
        co_return !cancelled && self && self->ownsRun(runID);
    };
    if (!co_await stillOwner()) {
        co_return;
    }
    if (samples.empty()) {
        if (emptyKind == EmptyTakeKind::noAudio) {
            plog_.info("pipeline: empty take (0 samples) \u2014 silent collapse");
        } else {
            plog_.info("pipeline: empty take \u2014 released before the mic opened (silent collapse)");
        }
        emitStage(DictationStage::failed());
        co_return;
    }
    const double durationSec = static_cast<double>(samples.size()) / processingSampleRate;
    plog_.info("pipeline: transcribing {} samples ({:.1f}s)", samples.size(), durationSec);
    emitStage(DictationStage::transcribing());

    std::string raw;
    long long asrMs = 0;
    std::exception_ptr recognitionFailure;
    try {
        co_await services_.speechWarmUp.warmUpForUse();
        if (!co_await stillOwner()) {
            co_return;
        }
        const auto asrStart = self->services_.clock.now();
        raw = co_await self->services_.transcriber.transcribe(samples);
        if (self) {
            asrMs = self->millisecondsSince(asrStart);
        }
    } catch (...) {
        recognitionFailure = std::current_exception();
    }
    if (!co_await stillOwner() || (recognitionFailure && isCancellation(recognitionFailure))) {
        co_return;
    }
    if (recognitionFailure) {
        self->plog_.error("pipeline: transcription threw: {}", exceptionText(recognitionFailure));
        self->fail("Transcription failed", "transcription failed");
        co_return;
    }
    if (raw.empty()) {
        self->plog_.info("pipeline: empty transcript \u2014 silent collapse");
        self->emitStage(DictationStage::failed());
        co_return;
    }
    self->plog_.info("pipeline: transcribed {} chars in {}ms", characterCount(raw), asrMs);
    self->plog_.info(
        "pipeline: stop-to-transcript ms={} asrMs={}", self->millisecondsSince(startedAt), asrMs);
    self->keepWedgeSalvage(runID, raw, durationSec);

    std::string corrected = raw;
    const auto words = wordmere::BuiltInVocabulary::effectiveWords(self->services_.vocabulary.vocabWords());
    if (!words.empty()) {
        corrected = wordmere::VocabularyCorrector(words).correct(raw);
        if (corrected != raw) {
            self->plog_.info("pipeline: vocabulary corrected transcript ({} terms)", words.size());
        }
    }
    const auto params = self->resolvePipelineParams(context);
    const bool polishOn = !self->state_ || self->state_->polishEnabled();
    const bool longEnough = wordmere::ContractV2::wordCount(corrected) >= 5;
    if (!longEnough) {
        self->plog_.info("pipeline: short take (\u22644 words) \u2014 skipping polish, deterministic path");
    }
    const bool polishFlag = polishOn && longEnough;
    const auto language = wordmere::LangID::detect(corrected);
    auto& polish = self->services_.polish;
    self->plog_.info("pipeline: polish begin tier={} cat={} style={} cleanup={} lang={}", polish.activeTier(),
        wordmere::rawValue(params.category), wordmere::rawValue(params.style),
        wordmere::rawValue(params.cleanup), language);
    // An abandoned run's polish may still report; only the owner shows its stages.
    auto onPolishStage = [self, runID](PolishStage stage) {
        if (!self || !self->ownsRun(runID)) {
            return;
        }
        if (stage == PolishStage::loading) {
            self->emitStage(DictationStage::warming());
        } else if (stage == PolishStage::generating) {
            self->emitStage(DictationStage::polishing());
        }
    };
    const auto result = co_await polish.process(corrected, params.category, params.style, params.cleanup,
        polishFlag, language, PolishPurpose::dictation, std::move(onPolishStage));
    if (!co_await stillOwner()) {
        co_return;
    }
    self->plog_.info("pipeline: polish end path={} modelRan={} loadMs={} genMs={}", result.path,
        result.modelRan, static_cast<long long>(result.loadMs), static_cast<long long>(result.genMs));
    self->plog_.info("pipeline: stop-to-polish ms={}", self->millisecondsSince(startedAt));

    std::string final = result.text.empty() ? corrected : result.text;
    const auto replacements = self->services_.replacements.engineEntries();
    if (!replacements.empty()) {
        final = wordmere::ReplacementsPass::apply(final, replacements);
    }
    const auto method = self->state_ ? self->state_->insertMethod() : InsertMethod::paste;
    self->plog_.info("pipeline: inserting {} chars into {}", characterCount(final), context.appName);

    auto& delivery = self->services_.delivery;
    delivery.setOnDelivered([self, runID, startedAt]() {
        if (!self || !self->ownsRun(runID) || self->deliveredRunID_ == runID) {
            return;
        }
        self->deliveredRunID_ = runID;
        self->plog_.info("pipeline: stop-to-insert-posted ms={}", self->millisecondsSince(startedAt));
        self->emitStage(DictationStage::done());
    });
    self->configureDeferredDeliveryFeedback(self->captureGeneration_, runID, self->selectionRunID_);
    if (!co_await stillOwner()) {
        delivery.setOnDelivered({});
        co_return;
    }
    std::exception_ptr insertFailure;
    try {
        co_await delivery.insert(final, method, context);
    } catch (...) {
        insertFailure = std::current_exception();
    }
    delivery.setOnDelivered({});
    if (!self || (insertFailure && isCancellation(insertFailure))) {
        co_return;
    }
    const auto failure = insertFailure
        ? std::optional(insertionFailureOutcome(insertFailure, context.windowTarget.has_value()))
        : std::nullopt;
    if (!insertFailure) {
        self->plog_.info("pipeline: insertion succeeded={}", true);
    }
    if (!co_await stillOwner()) {
        co_return;
    }
    if (failure) {
        self->plog_.error("pipeline: insert failed ({})", exceptionText(insertFailure));
        if (failure->toast && self->state_) {
            self->state_->showToast(*failure->toast);
        }
        self->plog_.info("pipeline: insertion succeeded={}", false);
    }
    const bool announced = self->deliveredRunID_ == runID;
    if (!announced) {
        self->emitStage(failure ? DictationStage::failed() : DictationStage::done());
    }
    std::optional<std::string> trailing = trailingNotice;
    if (!trailing && result.path == "notDeployed") {
        trailing = "no model installed";
    }
    if (failure && failure->copyHeading) {
        self->emitStage(DictationStage::copyOffer(final, *failure->copyHeading, failure->keepsHistory));
    } else {
        if (failure) {
            self->services_.cues.play("insert-recovery");
        }
        const auto note = terminalNoticeStage(failure ? failure->shortText : std::nullopt, trailing);
        if (note) {
            self->emitStage(*note);
        }
    }
    if (failure && !failure->keepsHistory) {
        co_return;
    }
    const bool delivered = !failure;
    const auto storageID = RecordingStore::makeStorageID(self->services_.clock.wallNow());
    self->appendHistory(storageID, final, raw, result.modelRan, durationSec, delivered, result.path);
    if (!self->state_) {
        co_return;
    }
    DictationRecord record;
    record.timestamp = self->services_.clock.wallNow();
    record.storageID = storageID;
    record.durationSec = durationSec;
    record.appBundleID = context.bundleID;
    record.appName = context.appName;
    record.windowTitle = TargetCategory::ledgerWindowCategory(context);
    record.mode = wordmere::rawValue(params.category);
    record.style = wordmere::rawValue(params.style);
    record.cleanup = wordmere::rawValue(params.cleanup);
    record.polishEnabled = polishFlag;
    record.modeOverrideActive = self->state_->activeStyleOverride().has_value();
    record.detectedLanguage = language;
    record.modelRan = result.modelRan;
    record.polishPath = result.path;
    record.tier = result.tier;
    record.loadWasCold = result.cold;
    record.loadMs = result.loadMs;
    record.generateMs = result.genMs;
    record.transcribeMs = static_cast<double>(asrMs);
    record.raw = raw;
    record.polished = final;
    self->services_.recordings.record(
        record, std::move(samples), self->state_->saveRecordings(), self->state_->recordingRetention());
}

void DictationCoordinator::appendHistory(std::optional<std::string> storageID, const std::string& polished,
    const std::string& raw, bool modelRan, double durationSec, bool insertionSucceeded,
    const std::string& polishPath)
{
    if (!state_) {
        return;
    }
    DictationEntry entry;
    entry.storageID = std::move(storageID);
    entry.date = services_.clock.wallNow();
    entry.durationSec = durationSec;
    entry.polished = polished;
    entry.raw = raw;
    entry.isRawBorn = !modelRan;
    entry.wordCountStored = historyWordCount(polished);
    entry.polishPath = polishPath;
    state_->sessions().add(std::move(entry));
    state_->sessions().addKeystrokesSaved(insertionSucceeded ? characterCount(polished) : 0);
}

std::optional<DictationStage> DictationCoordinator::terminalNoticeStage(
    const std::optional<std::string>& failure, const std::optional<std::string>& trailing)
{
    if (failure && trailing) {
        const std::string tail = *trailing == maxLengthNote ? "10-min cap" : *trailing;
        return DictationStage::notice(*failure + " \u00b7 " + tail);
    }
    if (failure) {
        return DictationStage::notice(*failure);
    }
    if (trailing) {
        return DictationStage::info(*trailing);
    }
    return std::nullopt;
}

void DictationCoordinator::configureDeferredDeliveryFeedback(
    int captureGeneration, int runID, QUuid selectionRunID)
{
    services_.delivery.setOnDeliveryDoubted(
        [self = QPointer(this), captureGeneration, runID, selectionRunID](const std::string& text) {
            const bool canAnnotate = self && self->captureGeneration_ == captureGeneration
                && self->nextProcessingRunID_ == runID && self->selectionRunID_ == selectionRunID
                && !self->isProcessing_ && !self->isCapturing_;
            if (canAnnotate) {
                self->emitStage(DictationStage::copyOffer(text, "Couldn't paste"));
            }
        });
}

} // namespace tessary
