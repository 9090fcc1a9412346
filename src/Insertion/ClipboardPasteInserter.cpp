#include "Insertion/ClipboardPasteInserter.h"

#include "Foundation/Logger.h"
#include "Foundation/MainExecutor.h"
#include "Foundation/Strings.h"
#include "Insertion/CapturedPasteTarget.h"
#include "Insertion/TransactionToken.h"

#include <algorithm>

namespace tessary {

namespace {

using Case = TextInsertionError::Case;

const Logger& deliveryLog()
{
    static const Logger logger("wordmere", "delivery");
    return logger;
}

} // namespace

ClipboardPasteInserter::ClipboardPasteInserter(platform::Clipboard& clipboard,
    platform::ClipboardKeyWatch* keyWatch, PasteKeyPoster& keys, InsertionVerifier& verifier, Clock& clock)
    : clipboard_(clipboard)
    , keyWatch_(keyWatch)
    , keys_(keys)
    , verifier_(verifier)
    , clock_(clock)
    , self_(std::make_shared<ClipboardPasteInserter*>(this))
{
}

ClipboardPasteInserter::~ClipboardPasteInserter()
{
    stopObservingClipboardKeys();
    self_.reset();
    for (const auto& observation : observations_) {
        observation.cancel();
    }
}

Async<void> ClipboardPasteInserter::insert(
    std::string text, AppContext context, std::int64_t replacingSelectionOfLength)
{
    std::shared_ptr<PasteTarget> target
        = std::make_shared<CapturedPasteTarget>(std::move(context), verifier_);
    co_await paste(std::move(text), target, replacingSelectionOfLength);
}

Async<void> ClipboardPasteInserter::paste(
    std::string text, std::shared_ptr<PasteTarget> target, std::int64_t replacingSelectionOfLength)
{
    if (text.empty()) {
        co_return;
    }
    checkTargetBeforeWaiting(*target);
    co_await waitForClipboard();
    checkTargetAfterWaiting(*target);
    co_await checkCancellation();

    platform::ClipboardSnapshot snapshot = clipboard_.snapshot();
    if (holdsSecret(snapshot)) {
        // A password manager's item: no copy is kept, and its own clear timer decides when it goes.
        snapshot = {};
        deliveryLog().info("clipboard holds a secret; it is not kept for the restore");
    }
    auto provider = std::make_shared<DeliveryDataProvider>(text, target->processID(), clock_);
    const TranscriptWrite write = writeDelivery(provider, clipboard_);
    if (write.failed) {
        clipboard_.restore(snapshot);
        throw TextInsertionError(Case::pasteboardLost);
    }
    auto receipt = std::make_shared<DeliveryReceipt>();
    receipt->id = freshUUID();
    ActiveTransaction transaction { std::move(snapshot), write.changeCount, text, write.token, receipt,
        provider };
    openTransaction(transaction);

    if (!target->isFrontmost()) {
        settleAndThrow(Case::targetUnavailable);
    }
    if (clipboard_.changeCount() != write.changeCount) {
        settleAndThrow(Case::pasteboardLost);
    }
    const bool cancelled = co_await isCancelled();
    if (cancelled) {
        finishActiveTransaction();
        throw CancellationError();
    }
    provider->timeUnnamedReads();
    if (!keys_.postPaste(target->isTerminal())) {
        settleAndThrow(Case::pasteboardLost);
    }
    if (onDelivered) {
        onDelivered();
    }
    startObservation(target, transaction, replacingSelectionOfLength);
}

void ClipboardPasteInserter::checkTargetBeforeWaiting(PasteTarget& target)
{
    if (!target.accessibilityTrusted()) {
        throw TextInsertionError(Case::accessibilityDenied);
    }
    if (!target.isFrontmost()) {
        throw TextInsertionError(Case::targetUnavailable);
    }
    if (target.hasFocusSnapshot()) {
        checkExactSelection(target);
        checkFieldSafety(target);
    } else if (!target.isOpaqueTarget()) {
        checkWindowTarget(target, Case::noFocus);
    } else {
        checkExactSelection(target);
    }
}

void ClipboardPasteInserter::checkTargetAfterWaiting(PasteTarget& target)
{
    if (!target.isFrontmost()) {
        throw TextInsertionError(Case::targetUnavailable);
    }
    if (target.hasFocusSnapshot()) {
        checkFieldSafety(target);
        const TargetContinuity continuity = target.continuity();
        if (continuity != TargetContinuity::verified && continuity != TargetContinuity::unverifiable) {
            throw TextInsertionError(Case::targetUnavailable);
        }
    } else if (!target.isOpaqueTarget()) {
        checkWindowTarget(target, Case::targetUnavailable);
    }
    checkExactSelection(target);
}

void ClipboardPasteInserter::checkFieldSafety(PasteTarget& target)
{
    const TargetSafety safety = target.safety();
    if (safety == TargetSafety::secure) {
        throw TextInsertionError(Case::sensitiveField);
    }
    if (safety == TargetSafety::unclassifiable) {
        throw TextInsertionError(Case::noFocus);
    }
}

void ClipboardPasteInserter::checkWindowTarget(PasteTarget& target, TextInsertionError::Case lost)
{
    if (target.isPasswordPromptWindow()) {
        throw TextInsertionError(Case::passwordPrompt);
    }
    if (!target.holdsCapturedWindow()) {
        throw TextInsertionError(lost);
    }
    checkExactSelection(target);
    if (target.safety() == TargetSafety::secure) {
        throw TextInsertionError(Case::sensitiveField);
    }
}

void ClipboardPasteInserter::checkExactSelection(PasteTarget& target)
{
    if (target.requiresExactSelection()
        && (!target.hasFocusSnapshot() || target.continuity() != TargetContinuity::verified)) {
        throw TextInsertionError(Case::targetUnavailable);
    }
}

Async<void> ClipboardPasteInserter::waitForClipboard()
{
    while (activeTransaction_ || copyingSelection_) {
        co_await checkCancellation();
        co_await clock_.sleepFor(waitStep);
    }
}

void ClipboardPasteInserter::openTransaction(ActiveTransaction transaction)
{
    latestDeliveryID_ = transaction.receipt->id;
    activeTransaction_ = std::move(transaction);
    observeClipboardKeys();
}

void ClipboardPasteInserter::settleAndThrow(TextInsertionError::Case errorCase)
{
    finishActiveTransaction();
    throw TextInsertionError(errorCase);
}

bool ClipboardPasteInserter::finishActiveTransaction()
{
    if (!activeTransaction_) {
        return false;
    }
    ActiveTransaction transaction = std::move(*activeTransaction_);
    activeTransaction_.reset();
    const bool readState = transaction.provider->readAt().has_value();
    const bool copyObserved = userCopyObserved_;
    const bool restored = restoreRuleHolds(transaction);
    if (restored) {
        clipboard_.restore(transaction.snapshot);
    }
    if (clipboard_.namesRequestors()) {
        deliveryLog().info("clipboard settled restored={} newerUserCopy={} receiptRead={}", restored,
            copyObserved, transaction.provider->readAt().has_value());
    } else {
        deliveryLog().info("clipboard settled restored={} newerUserCopy={} receiptRead={} unnamedRead={}",
            restored, copyObserved, transaction.provider->readAt().has_value(),
            transaction.provider->unnamedReadAt().has_value());
    }
    DeliveryReceipt& receipt = *transaction.receipt;
    if (!receipt.settled) {
        receipt.settled = true;
        receipt.cleanupConfirmed = restored;
        // A clipboard that names no reader cannot tell whether it was the target that read it.
        if (clipboard_.namesRequestors()) {
            receipt.clipboardWasRead = readState;
        }
    }
    stopObservingClipboardKeys();
    keys_.finishPaste();
    return restored;
}

bool ClipboardPasteInserter::holdsSecret(const platform::ClipboardSnapshot& snapshot)
{
    for (const auto& representation : snapshot.representations) {
        if (representation.type == concealedType) {
            return true;
        }
        if (representation.type == passwordManagerHintType && trimmed(representation.data) == "secret") {
            return true;
        }
    }
    return false;
}

bool ClipboardPasteInserter::restoreRuleHolds(const ActiveTransaction& transaction)
{
    const std::int64_t changeCount = clipboard_.changeCount();
    const bool tokenMatches = clipboard_.data(std::string(transactionType)) == transaction.ownershipToken;
    const bool stillOurText = clipboard_.text() == transaction.insertedText;
    return stillOurText && (changeCount == transaction.ownedGeneration || tokenMatches || !userCopyObserved_);
}

void ClipboardPasteInserter::observeClipboardKeys()
{
    userCopyObserved_ = false;
    if (keyWatch_ != nullptr) {
        watchingKeys_ = keyWatch_->start([this](platform::ClipboardKey key) { handleClipboardKey(key); });
    }
}

void ClipboardPasteInserter::stopObservingClipboardKeys()
{
    if (watchingKeys_) {
        keyWatch_->stop();
        watchingKeys_ = false;
    }
}

void ClipboardPasteInserter::handleClipboardKey(platform::ClipboardKey key)
{
    if (key == platform::ClipboardKey::paste) {
        finishActiveTransaction();
    } else {
        userCopyObserved_ = true;
    }
}

TranscriptWrite ClipboardPasteInserter::writeDelivery(
    const std::shared_ptr<DeliveryDataProvider>& provider, platform::Clipboard& clipboard)
{
    TranscriptWrite write;
    write.token = freshUUID();
    write.preparedChangeCount = clipboard.clear();
    platform::ClipboardItem item;
    item.setData(std::string(concealedType), {});
    item.setData(std::string(transientType), {});
    item.setData(std::string(autoGeneratedType), {});
    item.setData(std::string(transactionType), write.token);
    item.setData(std::string(passwordManagerHintType), "secret");
    item.promiseText(
        [provider](const platform::ClipboardRequestor& requestor) { return provider->provide(requestor); });
    if (!clipboard.write(std::move(item))) {
        write.failed = true;
        return write;
    }
    write.changeCount = clipboard.changeCount();
    return write;
}

void ClipboardPasteInserter::startObservation(const std::shared_ptr<PasteTarget>& target,
    const ActiveTransaction& transaction, std::int64_t replacingSelectionOfLength)
{
    std::weak_ptr<ClipboardPasteInserter*> weak = self_;
    auto receipt = transaction.receipt;
    auto provider = transaction.provider;
    Clock* clock = &clock_;
    ObservationBindings bindings;
    bindings.isCurrent = [weak, receipt] {
        auto self = weak.lock();
        return self && (*self)->latestDeliveryID_ == receipt->id;
    };
    bindings.read = [target, text = transaction.insertedText, replacingSelectionOfLength] {
        return target->readBack(text, replacingSelectionOfLength);
    };
    bindings.settle = [weak, receipt] {
        auto self = weak.lock();
        if (self && (*self)->activeTransaction_ && (*self)->activeTransaction_->receipt->id == receipt->id) {
            (*self)->finishActiveTransaction();
        }
    };
    if (clipboard_.namesRequestors()) {
        bindings.clipboardReadAt = [provider] { return provider->readAt(); };
    } else {
        // Without named readers any read since the shortcut may be the target's, and times the polling.
        bindings.clipboardReadAt = [provider] { return provider->unnamedReadAt(); };
    }
    bindings.now = [clock] { return clock->now(); };
    bindings.pause = [clock](std::chrono::nanoseconds duration) -> Async<void> {
        try {
            co_await clock->sleepFor(std::chrono::duration_cast<Clock::Duration>(duration));
        } catch (const CancellationError&) {
        }
    };
    const bool readableField = target->hasFocusSnapshot();
    const std::int32_t processID = target->processID();
    std::erase_if(observations_, [](const Task<void>& observation) { return observation.isFinished(); });
    observations_.push_back(spawn(mainExecutor(),
        [weak, receipt, bindings, doubted = onDeliveryDoubted, text = transaction.insertedText, readableField,
            processID]() -> Async<void> {
            if (weak.expired()) {
                co_return;
            }
            const std::shared_ptr<const DeliveryReceipt> observed = receipt;
            const DeliveryStatus status = co_await observeDelivery(observed, bindings);
            if (status == DeliveryStatus::notDelivered && bindings.isCurrent() && doubted) {
                doubted(text);
            }
            if (status == DeliveryStatus::uncertain && !readableField) {
                deliveryLog().info(
                    "paste delivered, unverified: no text field to read back pid={}", processID);
            }
        }));
}

Async<DeliveryStatus> ClipboardPasteInserter::observeDelivery(
    std::shared_ptr<const DeliveryReceipt> receipt, ObservationBindings bindings)
{
    const DeliveryStatus status = co_await pollAndJudge(*receipt, bindings);
    if (!receipt->settled) {
        bindings.settle();
    }
    co_return status;
}

Async<bool> ClipboardPasteInserter::pauseAndCheck(
    const ObservationBindings& bindings, std::chrono::nanoseconds duration)
{
    co_await bindings.pause(duration);
    const bool cancelled = co_await isCancelled();
    co_return !cancelled && bindings.isCurrent();
}

Async<DeliveryStatus> ClipboardPasteInserter::pollAndJudge(
    const DeliveryReceipt& receipt, const ObservationBindings& bindings)
{
    const Clock::TimePoint start = bindings.now();
    const bool hasReadTime = static_cast<bool>(bindings.clipboardReadAt);
    const int cap = hasReadTime ? pollCapWithReadTime : pollCapWithoutReadTime;
    for (int poll = 1;; ++poll) {
        const bool current = co_await pauseAndCheck(bindings, pollStep);
        if (!current) {
            co_return DeliveryStatus::abandoned;
        }
        // While the transaction is open the target may be blocked in its read of the clipboard, which we
        // serve from this thread: a read-back of its field would wait for it and hold that read up.
        if (!hasReadTime || receipt.settled) {
            if (bindings.read() == ReadbackResult::delivered) {
                co_return DeliveryStatus::delivered;
            }
        }
        if (hasReadTime) {
            const auto readAt = bindings.clipboardReadAt();
            if (readAt && bindings.now() - *readAt >= quietAfterRead
                && bindings.now() - start >= minimumOpenTime) {
                break;
            }
        }
        if (poll >= cap) {
            break;
        }
    }

    const bool cancelled = co_await isCancelled();
    if (cancelled || !bindings.isCurrent()) {
        co_return DeliveryStatus::abandoned;
    }
    // With a read time, none by now means the target never took the text (a clipboard that names no
    // reader times every read since the shortcut).
    std::optional<bool> readState = receipt.clipboardWasRead;
    if (!readState && hasReadTime) {
        readState = bindings.clipboardReadAt().has_value();
    }
    if (!receipt.settled) {
        bindings.settle();
    }
    if (receipt.cleanupConfirmed && readState == false) {
        co_return DeliveryStatus::notDelivered;
    }
    const bool currentBeforeFirst = co_await pauseAndCheck(bindings, firstReadbackDelay);
    if (!currentBeforeFirst) {
        co_return DeliveryStatus::abandoned;
    }
    const ReadbackResult first = bindings.read();
    if (first == ReadbackResult::delivered) {
        co_return DeliveryStatus::delivered;
    }
    const bool currentBeforeSecond = co_await pauseAndCheck(bindings, secondReadbackDelay);
    if (!currentBeforeSecond) {
        co_return DeliveryStatus::abandoned;
    }
    const ReadbackResult second = bindings.read();
    if (second == ReadbackResult::delivered) {
        co_return DeliveryStatus::delivered;
    }
    if (first == ReadbackResult::unchanged && receipt.cleanupConfirmed
        && second == ReadbackResult::unchanged) {
        co_return DeliveryStatus::notDelivered;
    }
    co_return DeliveryStatus::uncertain;
}

} // namespace tessary
