// Selection polish: the text selected in the application in front is polished by the local model and pasted
// back over the selection while it is still in place, with a History entry.

#include "Dictation/DictationCoordinator.h"
#include "Foundation/CancellationCheck.h"
#include "Foundation/ExceptionText.h"
#include "Foundation/MainExecutor.h"
#include "Insertion/TextInsertionError.h"
#include "WordmereEngine/BuiltInVocabulary.h"
#include "WordmereEngine/CharacterClass.h"
#include "WordmereEngine/ReplacementsPass.h"
#include "WordmereEngine/VocabularyCorrector.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string_view>
#include <utility>

namespace tessary {

namespace {

// Characters (code points) of UTF-8 text.
std::int64_t selectionCharacterCount(std::string_view text)
{
    return std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}

// Only Unicode white space and line breaks (NBSP, U+2028 and the ideographic space among them). Bytes that
// are not UTF-8 count as text.
bool isBlankSelection(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t offset = 0;
    while (offset < length) {
        UChar32 c = 0;
        U8_NEXT(bytes, offset, length, c);
        if (c < 0 || !wordmere::unicode::isWhitespace(c)) {
            return false;
        }
    }
    return true;
}

std::string selectionRefusalNotice(const std::string& path)
{
    if (path == "contextOverflow") {
        return "Select a shorter section";
    }
    if (path == "notDeployed") {
        return "Download the model first";
    }
    if (path == "loadFailed") {
        return "Model couldn't load \u00b7 retry";
    }
    return "Polish failed \u00b7 try again";
}

bool isSensitiveFieldRefusal(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const TextInsertionError& failure) {
        return failure.errorCase() == TextInsertionError::Case::sensitiveField;
    } catch (...) {
        return false;
    }
}

constexpr const char* noPasteAreaHeading = "No paste area selected";

} // namespace

bool DictationCoordinator::hasTextSelection(const AppContext& context)
{
    auto& targets = services_.targets;
    const auto& snapshot = context.focusSnapshot;
    if (snapshot && snapshot->capturedSafety == TargetSafety::safe) {
        if (targets.selectedText(context)
            || (snapshot->selectedRangeIsAvailable && snapshot->selectedRangeLength > 0)) {
            return true;
        }
    }
    return targets.isOpaqueCodexTarget(context);
}

bool DictationCoordinator::polishSelection()
{
    if (selectionTask_) {
        return true;
    }
    auto context = services_.targets.current();
    if (isCapturing_ || isProcessing_ || !hasTextSelection(context)) {
        return false;
    }
    auto kept = services_.targets.selectedText(context);
    const QUuid runID = QUuid::createUuid();
    selectionRunID_ = runID;
    isProcessing_ = true;
    auto work = [self = QPointer(this), runID, kept = std::move(kept),
                    context = std::move(context)]() mutable -> Async<void> {
        if (!self) {
            co_return;
        }
        try {
            co_await self->runSelectionPolish(runID, std::move(kept), std::move(context));
        } catch (const CancellationError&) {
            // A cancelled run drains; whoever cancelled it already ended it.
        } catch (const std::exception& error) {
            if (self) {
                self->plog_.error("selection polish stopped by an error: {}", error.what());
            }
        }
        if (self) {
            self->endSelectionRun(runID);
        }
    };
    selectionTask_ = spawn(mainExecutor(), std::move(work));
    return true;
}

void DictationCoordinator::endSelectionRun(const QUuid& runID)
{
    if (selectionRunID_ != runID) {
        return;
    }
    selectionTask_.reset();
    isProcessing_ = false;
}

void DictationCoordinator::dropSelectionRun()
{
    selectionRunID_ = QUuid::createUuid();
    if (selectionTask_) {
        selectionTask_->cancel();
        selectionTask_.reset();
    }
}

void DictationCoordinator::cancelSelectionPolish()
{
    dropSelectionRun();
    isProcessing_ = false;
    plog_.info("selection polish cancelled");
    emitStage(DictationStage::failed());
}

Async<void> DictationCoordinator::runSelectionPolish(
    QUuid runID, std::optional<SelectedText> kept, AppContext context)
{
    QPointer self(this);
    auto stillCurrent = [&self, runID]() -> Async<bool> {
        const bool cancelled = co_await isCancelled();
        co_return !cancelled && self && self->selectionRunID_ == runID;
    };

    std::optional<std::string> text;
    if (kept) {
        text = kept->text;
    } else {
        std::exception_ptr copyFailure;
        try {
            text = co_await services_.delivery.copySelectedText(context);
        } catch (...) {
            copyFailure = std::current_exception();
        }
        if (copyFailure) {
            if (!isCancellation(copyFailure) && co_await stillCurrent()) {
                self->plog_.error("selection polish copy failed: {}", exceptionText(copyFailure));
                self->fail(std::nullopt, "Select the text again \u00b7 retry");
            }
            co_return;
        }
    }
    if (!co_await stillCurrent()) {
        co_return;
    }
    if (!text || isBlankSelection(*text)) {
        if (!services_.targets.isOpaqueCodexTarget(context)) {
            fail(std::nullopt, "Can't read the selected text");
        }
        co_return;
    }
    const std::string raw = *text;

    auto& polish = services_.polish;
    polish.reloadManifest();
    if (!polish.hasManifest() || !polish.isActiveTierDeployed()) {
        fail(std::nullopt, "Download the model first");
        co_return;
    }
    emitStage(DictationStage::polishingSelection());

    const wordmere::VocabularyCorrector corrector(
        wordmere::BuiltInVocabulary::effectiveWords(services_.vocabulary.vocabWords()));
    const auto prepared = corrector.prepareSelection(raw);
    auto onPolishStage = [self, runID](PolishStage stage) {
        if (!self || self->selectionRunID_ != runID || !self->selectionTask_) {
            return;
        }
        if (stage == PolishStage::loading) {
            self->emitStage(DictationStage::warming());
        } else if (stage == PolishStage::generating) {
            self->emitStage(DictationStage::polishingSelection());
        }
    };
    const auto result = co_await polish.process(prepared.text, wordmere::TextCategory::other,
        wordmere::TextStyle::formal, wordmere::CleanupLevel::light, true, std::string(),
        PolishPurpose::selection, std::move(onPolishStage));
    if (!co_await stillCurrent()) {
        co_return;
    }
    if (result.path != "modelRan" || result.text.empty()) {
        self->plog_.error("selection polish refused path={} empty={} inputChars={}", result.path,
            result.text.empty(), selectionCharacterCount(raw));
        self->fail(std::nullopt, selectionRefusalNotice(result.path));
        co_return;
    }

    const auto preserved = corrector.preserveSelection(result.text, prepared);
    const std::string final
        = wordmere::ReplacementsPass::apply(preserved, self->services_.replacements.engineEntries());
    self->configureDeferredDeliveryFeedback(self->captureGeneration_, self->nextProcessingRunID_, runID);

    const bool inPlace = co_await self->selectionStillInPlace(raw, kept.has_value(), context);
    if (!co_await stillCurrent()) {
        co_return;
    }
    const bool opaqueWindow = !context.focusSnapshot.has_value();
    if (!inPlace) {
        self->logSelectionOutcome(false, false, opaqueWindow);
        self->addSelectionHistory(raw, final);
        self->fail(std::nullopt, std::nullopt);
        self->emitStage(DictationStage::copyOffer(final, noPasteAreaHeading));
        co_return;
    }
    co_await self->pasteSelection(runID, raw, final, std::move(context));
}

Async<bool> DictationCoordinator::selectionStillInPlace(
    const std::string& raw, bool wasKept, const AppContext& context)
{
    auto& targets = services_.targets;
    const bool current = targets.selectionIsCurrent(SelectedText { raw, context });
    if (wasKept || context.processID <= 0 || targets.current().processID != context.processID) {
        co_return current;
    }
    const bool sameTarget = context.focusSnapshot
        ? targets.continuity(*context.focusSnapshot) == TargetContinuity::verified
        : targets.isOpaqueCodexTarget(context);
    if (!sameTarget) {
        co_return current;
    }
    try {
        const auto again = co_await services_.delivery.copySelectedText(context);
        co_return again == raw;
    } catch (...) {
        co_return false;
    }
}

Async<void> DictationCoordinator::pasteSelection(
    QUuid runID, std::string raw, std::string final, AppContext context)
{
    QPointer self(this);
    const bool opaqueWindow = !context.focusSnapshot.has_value();
    AppContext target = context;
    target.requiresExactSelection = !services_.targets.isOpaqueCodexTarget(context);
    std::exception_ptr failure;
    try {
        co_await services_.delivery.insert(final, InsertMethod::paste, std::move(target));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || (failure && isCancellation(failure))) {
        co_return;
    }
    const bool cancelled = co_await isCancelled();
    const bool current = !cancelled && self && self->selectionRunID_ == runID;
    if (!failure) {
        self->logSelectionOutcome(true, true, opaqueWindow);
        if (current) {
            self->addSelectionHistory(raw, final);
            self->emitStage(DictationStage::done());
        }
        co_return;
    }
    if (isSensitiveFieldRefusal(failure)) {
        // The pill already shows the polish: it needs an ending, but the text never goes to History.
        if (current) {
            self->fail(std::nullopt, "protected field");
        }
        co_return;
    }
    self->plog_.error("selection polish delivery failed: {}", exceptionText(failure));
    self->logSelectionOutcome(true, false, opaqueWindow);
    if (current) {
        self->addSelectionHistory(raw, final);
        self->fail(std::nullopt, std::nullopt);
        self->emitStage(DictationStage::copyOffer(final, noPasteAreaHeading));
    }
}

void DictationCoordinator::logSelectionOutcome(bool stillCurrent, bool pastePosted, bool opaqueWindow)
{
    plog_.info("selection polish: selectionStillCurrent={} pastePosted={} opaqueWindow={}", stillCurrent,
        pastePosted, opaqueWindow);
}

void DictationCoordinator::addSelectionHistory(const std::string& raw, const std::string& final)
{
    if (!state_) {
        return;
    }
    DictationEntry entry;
    entry.date = services_.clock.wallNow();
    entry.polished = final;
    entry.raw = raw;
    entry.polishPath = "modelRan";
    entry.source = "selection";
    state_->sessions().add(std::move(entry));
}

} // namespace tessary
