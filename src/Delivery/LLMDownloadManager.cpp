#include "Delivery/LLMDownloadManager.h"

#include "App/PolishModelCatalog.h"
#include "Delivery/LLMInstaller.h"
#include "Foundation/ByteCountLabel.h"
#include "Foundation/MainExecutor.h"
#include "Foundation/Task.h"
#include "Platform/Http/UrlLoadingError.h"

#include <boost/asio/post.hpp>

#include <algorithm>
#include <cctype>
#include <system_error>

namespace tessary {

namespace fs = std::filesystem;

namespace {

using Phase = TierDownloadState::Phase;

std::string tierDownloadCaption(std::int64_t received, std::int64_t expected)
{
    return byteCountLabel(received) + " of " + byteCountLabel(expected);
}

// Tier ids name folders (the part scope, the unpacking and installed folders): letters, digits, _ and -.
bool isSafeTierID(const std::string& tier)
{
    return !tier.empty() && std::all_of(tier.begin(), tier.end(), [](unsigned char c) {
        return std::isalnum(c) != 0 || c == '_' || c == '-';
    });
}

bool catalogueRefuses(const std::string& tier)
{
    const auto& registered = PolishModelCatalog::registered();
    bool listed = std::any_of(registered.begin(), registered.end(),
        [&](const PolishModelCatalog::Model& model) { return model.id == tier; });
    return listed && !PolishModelCatalog::isAvailable(tier);
}

void removeDownloadedFile(const fs::path& file)
{
    std::error_code ignored;
    fs::remove(file, ignored);
}

} // namespace

LLMDownloadManager::LLMDownloadManager(ModelDeliveryBackend backend, LLMResumeDataStore resumeStore,
    std::chrono::duration<double> terminationVetoGrace, Clock& clock, SegmentedArtifactDownload partials,
    QObject* parent)
    : QObject(parent)
    , backend_(std::move(backend))
    , resumeStore_(std::move(resumeStore))
    , terminationVetoGrace_(std::chrono::duration_cast<Clock::Duration>(terminationVetoGrace))
    , clock_(clock)
    , partials_(std::move(partials))
{
}

LLMDownloadManager::~LLMDownloadManager()
{
    *alive_ = false;
}

std::unique_ptr<LLMDownloadManager> LLMDownloadManager::live(const BuildInfo& build, JSONFileStore* files)
{
    return std::make_unique<LLMDownloadManager>(ModelDeliveryBackend::live(build),
        LLMResumeDataStore::live(build, files), std::chrono::duration<double>(5.0), SteadyClock::shared(),
        SegmentedArtifactDownload::live());
}

LLMDownloadManager::Identity LLMDownloadManager::identityOf(const Request& request)
{
    auto sha = request.remote.sha256;
    std::transform(
        sha.begin(), sha.end(), sha.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return { request.tier, request.remote.version, sha, request.remote.key };
}

void LLMDownloadManager::download(const std::string& tier, const RemoteTier& remote)
{
    if (!isSafeTierID(tier) || catalogueRefuses(tier)) {
        return;
    }
    Request request { tier, remote };
    if (discardingTiers_.contains(tier)) {
        deferredDownloads_.insert_or_assign(tier, request);
        return;
    }
    if (isTerminating_) {
        if (!canResumeAfterVetoedTermination()) {
            return;
        }
        isTerminating_ = false;
    }
    if (activeRequestFor(tier) != nullptr) {
        return;
    }
    if (queueHolds(tier)) {
        auto state = stateOf(tier);
        if (state.phase.kind == Phase::Kind::paused) {
            state.phase = Phase::idle();
            state.caption = waitingText;
            state.totalBytes = remote.bytes;
            store(tier, state);
        }
        pump();
        return;
    }
    queue_.push_back(request);
    if (int(active_.size()) >= maxConcurrentDownloads) {
        auto state = stateOf(tier);
        state.phase = Phase::idle();
        state.caption = waitingText;
        state.totalBytes = remote.bytes;
        store(tier, state);
    }
    pump();
}

bool LLMDownloadManager::canResumeAfterVetoedTermination() const
{
    if (isTerminationJoinInFlight && isTerminationJoinInFlight()) {
        return false;
    }
    if (!terminationCompletions_.empty() || !terminationPending_.empty() || !activeHandles_.empty()
        || !installing_.empty() || !terminationDrainedAt_) {
        return false;
    }
    return clock_.now() - *terminationDrainedAt_ > terminationVetoGrace_;
}

void LLMDownloadManager::pump()
{
    while (!isTerminating_ && !queue_.empty() && int(active_.size()) < maxConcurrentDownloads) {
        auto request = queue_.front();
        queue_.pop_front();
        startRequest(request);
    }
}

void LLMDownloadManager::startRequest(const Request& request)
{
    auto identity = identityOf(request);
    resumeStore_.discardMismatches(request.tier, identity);
    auto resume = heldResumeData(identity);
    if (!resume) {
        resume = resumeStore_.load(identity);
        if (resume) {
            resumeData_.insert_or_assign(identity.filenameComponent(), HeldResume { identity, *resume });
        }
    }
    auto state = stateOf(request.tier);
    state.phase = Phase::downloading();
    state.totalBytes = request.remote.bytes;
    if (!resume && !backend_.startSegmented) {
        state.bytesDownloaded = 0;
        state.progress = 0;
    }
    state.caption = state.bytesDownloaded < 1
        ? connectingText
        : tierDownloadCaption(state.bytesDownloaded, request.remote.bytes);
    store(request.tier, state);

    auto id = QUuid::createUuid();
    active_[id] = request;
    auto handler = [alive = std::weak_ptr<bool>(alive_), self = this, id](Event event) {
        auto flag = alive.lock();
        if (flag && *flag) {
            self->handle(event, id);
        }
    };
    auto handle = startDelivery(request, id, resume, std::move(handler));
    if (active_.contains(id) && !installing_.contains(id)) {
        activeHandles_.insert_or_assign(id, handle);
    } else {
        handle.cancel();
    }
}

ModelDeliveryHandle LLMDownloadManager::startDelivery(const Request& request, const RequestID& id,
    const std::optional<std::string>& resume, ModelDeliveryBackend::EventHandler handler)
{
    auto urlRequest = modelRequest ? modelRequest(request.tier) : platform::HttpRequest {};
    if (backend_.startSegmented) {
        auto scope = request.tier + "-" + identityOf(request).filenameComponent();
        partials_.discardPartials(request.tier, scope);
        return backend_.startSegmented(urlRequest, request.remote.bytes, scope, std::move(handler));
    }
    if (resume) {
        resumedStarts_.insert(id);
    }
    return backend_.start(urlRequest, resume, std::move(handler));
}

void LLMDownloadManager::handle(const Event& event, const RequestID& id)
{
    if (const auto* progress = std::get_if<Event::Progress>(&event.value)) {
        downloadProgress(id, progress->written, progress->expected);
    } else if (const auto* finished = std::get_if<Event::Finished>(&event.value)) {
        handleFinished(*finished, id);
    } else if (const auto* failed = std::get_if<Event::Failed>(&event.value)) {
        downloadFailed(id, failed->message, failed->resumeData, false);
    }
}

void LLMDownloadManager::handleFinished(const Event::Finished& finished, const RequestID& id)
{
    if (finished.status == 200 || finished.status == 206) {
        downloadFinished(id, finished.file);
        return;
    }
    removeDownloadedFile(finished.file);
    // A 416 means the kept resume data no longer fits the archive; a request that had none to drop would
    // only be asked the same way again.
    if (finished.status == 416 && resumedStarts_.contains(id)) {
        restartFromScratch(id);
        return;
    }
    bool preserving = finished.status == 429 || (finished.status >= 500 && finished.status <= 599);
    downloadFailed(id, failureMessage(finished.status), std::nullopt, preserving);
}

void LLMDownloadManager::downloadProgress(const RequestID& id, std::int64_t written, std::int64_t expected)
{
    auto found = active_.find(id);
    if (found == active_.end()) {
        return;
    }
    const auto& request = found->second;
    auto state = stateOf(request.tier);
    double base = written < state.bytesDownloaded ? 0 : state.progress;
    auto size = expected > 0 ? expected : request.remote.bytes;
    double fraction = size < 1 ? 0 : std::min(1.0, double(written) / double(size));
    state.phase = Phase::downloading();
    state.bytesDownloaded = written;
    state.totalBytes = size;
    state.progress = std::max(base, fraction);
    state.caption = written < 1 ? connectingText : tierDownloadCaption(written, size);
    store(request.tier, state);
}

void LLMDownloadManager::downloadFailed(const RequestID& id, const std::string& message,
    const std::optional<std::string>& resumeData, bool preservingStoredResume)
{
    auto found = active_.find(id);
    if (found == active_.end()) {
        return;
    }
    if (terminationPending_.contains(id) && !terminalEventsPending_.contains(id)
        && awaitingSuspensionOutcome_.contains(id)) {
        bufferedTerminationFailures_.insert_or_assign(id, BufferedFailure { message, resumeData });
        return;
    }
    auto request = found->second;
    forgetTermination(id);
    if (resumeData) {
        saveResumeData(*resumeData, request);
    } else if (!preservingStoredResume) {
        clearResumeData(request);
    }
    setPhase(request.tier, Phase::failed(message), message);
    finishActive(id);
}

std::string LLMDownloadManager::failureMessage(long status)
{
    if (status == 429 || (status >= 500 && status <= 599)) {
        return "Model server unavailable \u2014 press Retry to continue where it stopped";
    }
    return "Server returned " + std::to_string(status);
}

void LLMDownloadManager::restartFromScratch(const RequestID& id)
{
    auto found = active_.find(id);
    if (found == active_.end()) {
        return;
    }
    auto request = found->second;
    clearResumeData(request);
    auto state = stateOf(request.tier);
    state.bytesDownloaded = 0;
    state.progress = 0;
    state.caption = tierDownloadCaption(0, request.remote.bytes);
    store(request.tier, state);
    active_.erase(id);
    activeHandles_.erase(id);
    resumedStarts_.erase(id);
    forgetTermination(id);
    queue_.push_front(request);
    pump();
    completeTerminationIfPossible();
}

void LLMDownloadManager::downloadFinished(const RequestID& id, const fs::path& file)
{
    auto found = active_.find(id);
    if (found == active_.end()) {
        removeDownloadedFile(file);
        return;
    }
    auto request = found->second;
    activeHandles_.erase(id);
    forgetTermination(id);
    clearResumeData(request);
    installing_.insert(id);
    spawn(mainExecutor(), install(file, request, id));
}

void LLMDownloadManager::finishActive(const RequestID& id)
{
    active_.erase(id);
    activeHandles_.erase(id);
    installing_.erase(id);
    resumedStarts_.erase(id);
    forgetTermination(id);
    if (!isTerminating_) {
        pump();
    }
    completeTerminationIfPossible();
}

void LLMDownloadManager::forgetTermination(const RequestID& id)
{
    terminationPending_.erase(id);
    terminalEventsPending_.erase(id);
    awaitingSuspensionOutcome_.erase(id);
    bufferedTerminationFailures_.erase(id);
}

Async<void> LLMDownloadManager::install(fs::path file, Request request, RequestID id)
{
    auto alive = alive_;
    setPhase(request.tier, Phase::verifying(), "Finishing\u2026");
    std::optional<fs::path> staged;
    bool committed = false;
    std::exception_ptr failure;
    try {
        co_await stageAndCommit(file, request, staged, committed);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!*alive) {
        co_return;
    }
    removeDownloadedFile(file);
    if (failure) {
        installFailed(request, failure, staged, committed);
    } else {
        auto previous = stateOf(request.tier);
        store(request.tier, { Phase::ready(), previous.totalBytes, previous.totalBytes, 1.0, "Ready" });
        if (didInstallTier) {
            didInstallTier(request.tier);
        }
    }
    endInstall(request, id);
}

Async<void> LLMDownloadManager::stageAndCommit(
    const fs::path& file, const Request& request, std::optional<fs::path>& staged, bool& committed)
{
    using InstallError = LLMInstaller::InstallError;
    if (!backend_.stage) {
        co_await backend_.install(file, request.tier, request.remote.sha256);
        setPhase(request.tier, Phase::unpacking(), "Finishing\u2026");
        backend_.registerTier(request.tier, request.remote);
        co_return;
    }
    staged = co_await backend_.stage(file, request.tier, request.remote.sha256);
    setPhase(request.tier, Phase::unpacking(), "Finishing\u2026");
    if (!validateAndCommitTier || !backend_.registerStaged) {
        throw InstallError(InstallError::Case::validationUnavailable);
    }
    auto folder = *staged;
    CommitStep commit = [this, tier = request.tier, remote = request.remote, folder, &committed] {
        backend_.registerStaged(tier, remote, folder);
        committed = true;
    };
    co_await validateAndCommitTier(request.tier, request.remote, folder, std::move(commit));
    if (!committed) {
        throw InstallError(InstallError::Case::validationUnavailable);
    }
}

void LLMDownloadManager::installFailed(const Request& request, const std::exception_ptr& error,
    const std::optional<fs::path>& staged, bool committed)
{
    if (!committed && staged) {
        std::error_code ignored;
        fs::remove_all(*staged, ignored);
    }
    auto message = failureMessage(error);
    std::string description = message;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& thrown) {
        description = thrown.what();
    } catch (...) {
    }
    log_.error("llm install failed tier={}: {}", request.tier, description);
    setPhase(request.tier, Phase::failed(message), message);
}

void LLMDownloadManager::endInstall(const Request& request, const RequestID& id)
{
    finishActive(id);
    if (discardingTiers_.contains(request.tier)) {
        spawn(mainExecutor(), finishDiscard(request.tier));
    }
}

std::string LLMDownloadManager::failureMessage(const std::exception_ptr& installError)
{
    try {
        std::rethrow_exception(installError);
    } catch (const LLMInstaller::InstallError& error) {
        return error.what();
    } catch (const platform::UrlLoadingError&) {
        return "Download interrupted \u2014 press Retry to continue";
    } catch (const std::system_error& error) {
        if (error.code() == std::errc::no_space_on_device) {
            return "Not enough disk space to install this model";
        }
    } catch (...) {
    }
    return "Couldn't install the model \u2014 press Retry";
}

void LLMDownloadManager::cancelDownload(const std::string& tier)
{
    // A request that only waited is shown paused too: it will not start by itself.
    auto removed = std::erase_if(queue_, [&](const Request& request) { return request.tier == tier; });
    if (removed > 0) {
        setPaused(tier);
    }
    stopForUser(&tier);
    pump();
}

void LLMDownloadManager::cancelActiveDownloads()
{
    auto waiting = std::move(queue_);
    queue_.clear();
    for (const auto& request : waiting) {
        setPaused(request.tier);
    }
    stopForUser(nullptr);
}

void LLMDownloadManager::stopForUser(const std::string* tier)
{
    std::vector<RequestID> stopping;
    for (const auto& [id, handle] : activeHandles_) {
        auto found = active_.find(id);
        if (!terminationPending_.contains(id) && found != active_.end()
            && (tier == nullptr || found->second.tier == *tier)) {
            stopping.push_back(id);
        }
    }
    for (const auto& id : stopping) {
        auto request = active_.at(id);
        auto handle = activeHandles_.at(id);
        active_.erase(id);
        activeHandles_.erase(id);
        resumedStarts_.erase(id);
        setPaused(request.tier);
        stopDelivery(handle, [this, request](const ModelDeliverySuspension& outcome) {
            didSuspendForUserCancel(request, outcome);
        });
    }
}

void LLMDownloadManager::didSuspendForUserCancel(
    const Request& request, const ModelDeliverySuspension& outcome)
{
    auto identity = identityOf(request);
    bool restarted = std::any_of(active_.begin(), active_.end(),
        [&](const auto& entry) { return identityOf(entry.second) == identity; });
    if (restarted) {
        return;
    }
    if (discardingTiers_.contains(request.tier) || !outcome.resumeData) {
        clearResumeData(request);
        return;
    }
    saveResumeData(*outcome.resumeData, request);
}

void LLMDownloadManager::stopDelivery(
    const ModelDeliveryHandle& handle, std::function<void(const ModelDeliverySuspension&)> then)
{
    std::weak_ptr<bool> alive = alive_;
    handle.suspend([alive, then = std::move(then)](ModelDeliverySuspension outcome) {
        boost::asio::post(mainExecutor(), [alive, then, outcome = std::move(outcome)] {
            auto flag = alive.lock();
            if (flag && *flag) {
                then(outcome);
            }
        });
    });
}

void LLMDownloadManager::discardDownload(const std::string& tier)
{
    if (discardingTiers_.contains(tier)) {
        return;
    }
    discardingTiers_.insert(tier);
    // An installation of the tier ends by finishing the discard.
    bool installingNow = std::any_of(installing_.begin(), installing_.end(), [&](const RequestID& id) {
        auto found = active_.find(id);
        return found != active_.end() && found->second.tier == tier;
    });
    if (installingNow) {
        return;
    }
    std::erase_if(queue_, [&](const Request& request) { return request.tier == tier; });
    if (activeRequestFor(tier) == nullptr) {
        spawn(mainExecutor(), finishDiscard(tier));
        return;
    }
    stopForDiscard(tier);
}

void LLMDownloadManager::stopForDiscard(const std::string& tier)
{
    std::vector<RequestID> stopping;
    for (const auto& [id, request] : active_) {
        if (request.tier == tier && activeHandles_.contains(id)) {
            stopping.push_back(id);
        }
    }
    for (const auto& id : stopping) {
        auto request = active_.at(id);
        auto handle = activeHandles_.at(id);
        activeHandles_.erase(id);
        active_.erase(id);
        resumedStarts_.erase(id);
        stopDelivery(handle, [this, request](const ModelDeliverySuspension&) {
            clearResumeData(request);
            spawn(mainExecutor(), finishDiscard(request.tier));
        });
    }
}

Async<void> LLMDownloadManager::finishDiscard(std::string tier)
{
    auto alive = alive_;
    co_await partials_.discardPartialsAfterDraining(tier);
    if (!*alive) {
        co_return;
    }
    std::erase_if(resumeData_, [&](const auto& entry) { return entry.second.identity.tier == tier; });
    resumeStore_.removeAll(tier);
    discardingTiers_.erase(tier);
    auto state = states_.find(tier);
    if (state != states_.end() && state->second.phase.kind != Phase::Kind::ready) {
        states_.erase(state);
        Q_EMIT statesChanged();
    }
    auto deferred = deferredDownloads_.find(tier);
    if (deferred != deferredDownloads_.end()) {
        auto request = deferred->second;
        deferredDownloads_.erase(deferred);
        download(request.tier, request.remote);
    }
    pump();
}

void LLMDownloadManager::prepareForTermination(std::function<void()> completion)
{
    terminationCompletions_.push_back(std::move(completion));
    isTerminating_ = true;
    terminationDrainedAt_.reset();
    for (const auto& request : queue_) {
        setPaused(request.tier);
    }
    std::vector<std::pair<RequestID, ModelDeliveryHandle>> stopping;
    for (const auto& [id, handle] : activeHandles_) {
        if (!terminationPending_.contains(id)) {
            stopping.emplace_back(id, handle);
        }
    }
    for (const auto& entry : stopping) {
        terminationPending_.insert(entry.first);
    }
    for (const auto& [id, handle] : stopping) {
        std::optional<std::string> tier;
        if (auto found = active_.find(id); found != active_.end()) {
            tier = found->second.tier;
        }
        awaitingSuspensionOutcome_.insert(id);
        stopDelivery(handle, [this, id, tier](const ModelDeliverySuspension& outcome) {
            didSuspendForTermination(id, tier, outcome);
        });
    }
    completeTerminationIfPossible();
}

void LLMDownloadManager::didSuspendForTermination(
    const RequestID& id, const std::optional<std::string>& tier, const ModelDeliverySuspension& outcome)
{
    awaitingSuspensionOutcome_.erase(id);
    auto found = active_.find(id);
    if (found == active_.end()) {
        settleTerminationStop(id);
        return;
    }
    if (outcome.kind == ModelDeliverySuspension::Kind::terminalEventPending) {
        terminalEventsPending_.insert(id);
        auto buffered = bufferedTerminationFailures_.find(id);
        if (buffered != bufferedTerminationFailures_.end()) {
            auto failure = buffered->second;
            bufferedTerminationFailures_.erase(buffered);
            downloadFailed(id, failure.message, failure.data, false);
        }
        return;
    }
    if (installing_.contains(id)) {
        settleTerminationStop(id);
        return;
    }
    auto request = found->second;
    bufferedTerminationFailures_.erase(id);
    if (outcome.resumeData) {
        saveResumeData(*outcome.resumeData, request);
    } else {
        clearResumeData(request);
    }
    setPaused(tier.value_or(request.tier));
    active_.erase(id);
    activeHandles_.erase(id);
    resumedStarts_.erase(id);
    terminationPending_.erase(id);
    terminalEventsPending_.erase(id);
    awaitingSuspensionOutcome_.erase(id);
    completeTerminationIfPossible();
}

void LLMDownloadManager::settleTerminationStop(const RequestID& id)
{
    terminationPending_.erase(id);
    bufferedTerminationFailures_.erase(id);
    completeTerminationIfPossible();
}

void LLMDownloadManager::completeTerminationIfPossible()
{
    if (!terminationPending_.empty() || !installing_.empty() || !activeHandles_.empty()
        || terminationCompletions_.empty()) {
        return;
    }
    auto completions = std::move(terminationCompletions_);
    terminationCompletions_.clear();
    terminationDrainedAt_ = clock_.now();
    for (const auto& completion : completions) {
        completion();
    }
}

TierDownloadState LLMDownloadManager::stateOf(const std::string& tier) const
{
    auto found = states_.find(tier);
    return found == states_.end() ? TierDownloadState {} : found->second;
}

void LLMDownloadManager::store(const std::string& tier, TierDownloadState state)
{
    states_.insert_or_assign(tier, std::move(state));
    Q_EMIT statesChanged();
}

void LLMDownloadManager::setPhase(const std::string& tier, Phase phase, std::string caption)
{
    auto state = stateOf(tier);
    state.phase = std::move(phase);
    state.caption = std::move(caption);
    store(tier, std::move(state));
}

void LLMDownloadManager::setPaused(const std::string& tier)
{
    setPhase(tier, Phase::paused(pausedText), pausedText);
}

void LLMDownloadManager::clearResumeData(const Request& request)
{
    auto identity = identityOf(request);
    resumeData_.erase(identity.filenameComponent());
    resumeStore_.remove(identity);
}

void LLMDownloadManager::saveResumeData(const std::string& data, const Request& request)
{
    auto identity = identityOf(request);
    resumeData_.insert_or_assign(identity.filenameComponent(), HeldResume { identity, data });
    resumeStore_.save(identity, data);
}

std::optional<std::string> LLMDownloadManager::heldResumeData(const Identity& identity) const
{
    auto found = resumeData_.find(identity.filenameComponent());
    if (found == resumeData_.end()) {
        return std::nullopt;
    }
    return found->second.data;
}

bool LLMDownloadManager::queueHolds(const std::string& tier) const
{
    return std::any_of(
        queue_.begin(), queue_.end(), [&](const Request& request) { return request.tier == tier; });
}

const LLMDownloadManager::Request* LLMDownloadManager::activeRequestFor(const std::string& tier) const
{
    for (const auto& [id, request] : active_) {
        if (request.tier == tier) {
            return &request;
        }
    }
    return nullptr;
}

} // namespace tessary
