#include "App/PolishModelCatalog.h"
#include "Foundation/Logger.h"
#include "Foundation/MainExecutor.h"
#include "Onboarding/OnboardingModel.h"

#include <QPointer>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessary {

namespace {

using TierPhaseKind = OnboardingEngine::TierProgress::Phase::Kind;

constexpr const char* connectingCaption = "Connecting to model server\u2026";
constexpr const char* speechPausedCaption = "Paused";
constexpr const char* downloadFailedText = "Download failed. Check your connection.";
constexpr const char* installedCaption = "Installed \u2713";
constexpr const char* downloadingCaption = "Downloading\u2026";
constexpr const char* finishingCaption = "Finishing\u2026";
constexpr const char* readyCaption = "Ready";
constexpr const char* loadingCaption = "Loading model\u2026";
constexpr const char* waitingForOtherCaption = "Downloaded \u00b7 waiting for the other model";
constexpr const char* tierPausedText = "Paused. Press Resume to continue.";
constexpr const char* partialTierText = "Paused \u2014 press Resume to continue";
constexpr const char* checkingCaption = "Checking model availability\u2026";
constexpr const char* activationFailedText = "Couldn\u2019t activate this model. Press Retry.";

const Logger& onboardingSetupLog()
{
    static const Logger log("wordmere", "onboarding");
    return log;
}

// Sizes from the network may lie near the 64-bit limit: sums stop at the limit instead of overflowing.
std::int64_t saturatingDiskSum(std::int64_t a, std::int64_t b)
{
    constexpr auto largest = std::numeric_limits<std::int64_t>::max();
    return a > largest - b ? largest : a + b;
}

// The archive, room to unpack it, less what is already on disk (the product truncated toward zero).
std::int64_t onboardingDiskNeed(std::int64_t bytes, std::int64_t unpackedBytes, double fraction)
{
    bytes = std::max<std::int64_t>(bytes, 0);
    unpackedBytes = std::max<std::int64_t>(unpackedBytes, 0);
    fraction = std::isnan(fraction) ? 0 : std::clamp(fraction, 0.0, 1.0);
    const double product = fraction * static_cast<double>(bytes);
    // Near the limit the product rounds up to 2^63, which no 64-bit integer holds.
    const auto downloaded
        = product >= static_cast<double>(bytes) ? bytes : static_cast<std::int64_t>(product);
    return saturatingDiskSum(bytes, std::max(bytes, unpackedBytes)) - downloaded;
}

bool isActiveTierPhase(TierPhaseKind kind)
{
    return kind == TierPhaseKind::waiting || kind == TierPhaseKind::downloading
        || kind == TierPhaseKind::finishing;
}

} // namespace

std::vector<std::string> OnboardingModel::selectedKnownTiers() const
{
    std::vector<std::string> tiers;
    for (const auto& id : PolishModelCatalog::availableIDs()) {
        if (selectedTiers_.count(id) != 0) {
            tiers.push_back(id);
        }
    }
    return tiers;
}

std::optional<OnboardingModel::TierProgress> OnboardingModel::entry(const std::string& id) const
{
    auto found = tierProgress_.find(id);
    if (found == tierProgress_.end()) {
        return std::nullopt;
    }
    return found->second;
}

void OnboardingModel::setEntry(const std::string& id, TierProgress progress)
{
    auto found = tierProgress_.find(id);
    if (found != tierProgress_.end() && found->second == progress) {
        return;
    }
    tierProgress_[id] = std::move(progress);
    Q_EMIT tierProgressChanged();
}

const RemoteAsset* OnboardingModel::speechAsset() const
{
    if (!remoteManifest_) {
        return nullptr;
    }
    const auto& asset = probes_.speechUsesWorker ? remoteManifest_->parakeetGGUF : remoteManifest_->parakeet;
    return asset ? &*asset : nullptr;
}

std::string OnboardingModel::speechAssetKey() const
{
    return probes_.speechUsesWorker ? "parakeet-gguf" : "parakeet";
}

void OnboardingModel::startSpeechDownloadIfNeeded()
{
    if (speechModelReady_ || speechStarted_) {
        return;
    }
    setSpeechStarted(true);
    setSpeechFailure(std::nullopt);
    setSpeechCaption(connectingCaption);
    const int attempt = ++speechAttempt_;
    QPointer<OnboardingModel> self(this);
    engine_.startParakeetDownload(
        [self, attempt](OnboardingEngine::DownloadProgress progress) {
            if (self && self->speechAttempt_ == attempt) {
                self->handleSpeechProgress(progress);
            }
        },
        [self, attempt](OnboardingEngine::DownloadResult result) {
            if (self && self->speechAttempt_ == attempt) {
                self->handleSpeechCompletion(result);
            }
        });
}

void OnboardingModel::handleSpeechProgress(const OnboardingEngine::DownloadProgress& progress)
{
    const double total = progress.totalBytes;
    setSpeechFraction(total <= 0 ? 0 : std::clamp(progress.receivedBytes / total, 0.0, 1.0));
    setSpeechCaption(speechCaption(progress));
}

void OnboardingModel::handleSpeechCompletion(const OnboardingEngine::DownloadResult& result)
{
    if (!result.succeeded) {
        setSpeechStarted(false);
        setSpeechFailure(result.message.empty() ? std::string(downloadFailedText) : result.message);
        return;
    }
    setSpeechFraction(1);
    setSpeechCaption(installedCaption);
    setSpeechModelReady(true);
    tierStateChanged();
}

std::string OnboardingModel::speechCaption(const OnboardingEngine::DownloadProgress& progress)
{
    const double received = progress.receivedBytes;
    const double total = progress.totalBytes;
    if (total <= 0) {
        return downloadingCaption;
    }
    if (received < 1 && progress.status && !progress.status->empty()) {
        return *progress.status;
    }
    if (received >= total) {
        return finishingCaption;
    }
    const std::string totalText
        = total < 1000 ? fmt::format("{} MB", std::llround(total)) : fmt::format("{:.1f} GB", total / 1000);
    const double ratio = received / total;
    const int percent = ratio < 0 ? 0 : static_cast<int>(std::min(ratio, 1.0) * 100);
    return fmt::format("{} MB of {} \u00b7 {}%", std::llround(received), totalText, percent);
}

void OnboardingModel::cancelSpeechDownload()
{
    if (!speechStarted_ || speechModelReady_) {
        return;
    }
    engine_.cancelParakeetDownload();
    ++speechAttempt_;
    setSpeechStarted(false);
    setSpeechCaption(speechPausedCaption);
    setSpeechFailure(std::nullopt);
}

void OnboardingModel::loadManifestIfNeeded()
{
    if (remoteManifest_ || manifestLoading_) {
        return;
    }
    manifestLoading_ = true;
    QPointer<OnboardingModel> self(this);
    spawn(mainExecutor(), [self, fetch = engine_.fetchManifest]() -> Async<void> {
        std::optional<RemoteManifest> manifest;
        try {
            auto fetching = fetch();
            manifest = co_await std::move(fetching);
        } catch (const CancellationError&) {
            if (self) {
                self->manifestLoading_ = false;
            }
            throw;
        } catch (const std::exception& error) {
            onboardingSetupLog().error("model manifest fetch failed: {}", error.what());
        }
        if (!self) {
            co_return;
        }
        self->manifestLoading_ = false;
        if (self->remoteManifest_ != manifest) {
            self->remoteManifest_ = std::move(manifest);
            Q_EMIT self->remoteManifestChanged();
        }
        self->seedPartialDownloads();
    });
}

void OnboardingModel::seedPartialDownloads()
{
    for (const auto& id : PolishModelCatalog::availableIDs()) {
        if (tierProgress_.count(id) != 0) {
            continue;
        }
        const std::int64_t partial = engine_.partialDownloadBytes(id);
        if (partial < 1) {
            continue;
        }
        std::int64_t total = partial;
        if (remoteManifest_) {
            if (auto tier = remoteManifest_->tiers.find(id); tier != remoteManifest_->tiers.end()) {
                total = tier->second.bytes;
            }
        }
        const double fraction = std::min(
            static_cast<double>(partial) / static_cast<double>(std::max<std::int64_t>(total, 1)), 1.0);
        setEntry(id, { TierProgress::Phase::paused(partialTierText), fraction, partialTierText });
    }
    if (speechModelReady_ || speechDownloadInFlight()) {
        return;
    }
    const std::int64_t partial = engine_.partialDownloadBytes(speechAssetKey());
    if (partial < 1) {
        return;
    }
    // A size of 0 from the service would divide by zero: it counts as unknown.
    const auto* asset = speechAsset();
    const std::int64_t total = asset && asset->bytes > 0 ? asset->bytes : fallbackSpeechBytes;
    setSpeechCaption(speechPausedCaption);
    setSpeechFraction(std::min(static_cast<double>(partial) / static_cast<double>(total), 1.0));
}

void OnboardingModel::downloadSelectedModels()
{
    if (selectedTiers_.empty()) {
        return;
    }
    if (!speechDownloadInFlight() && !tiersDownloading_) {
        if (auto message = diskPreflightFailure()) {
            if (!speechModelReady_) {
                setSpeechFailure(*message);
            }
            // Each tier keeps its fraction, so a retry counts what is already on disk.
            for (const auto& id : selectedKnownTiers()) {
                auto current = entry(id);
                if (current && current->phase.kind == TierPhaseKind::ready) {
                    continue;
                }
                setEntry(
                    id, { TierProgress::Phase::failed(*message), current ? current->fraction : 0, *message });
            }
            return;
        }
    }
    setDownloadWasStarted(true);
    if (!speechModelReady_ && !speechDownloadInFlight()) {
        startSpeechDownloadIfNeeded();
    }
    if (!allSelectedTiersReady()) {
        downloadSelectedTiers();
    }
}

std::optional<std::string> OnboardingModel::diskPreflightFailure() const
{
    if (!remoteManifest_ || !probes_.freeDiskBytes) {
        return std::nullopt;
    }
    const auto free = probes_.freeDiskBytes();
    if (!free) {
        return std::nullopt;
    }
    std::int64_t need = 0;
    const auto* asset = speechAsset();
    if (!speechModelReady_ && asset && !probes_.speechInstalledOnDisk()) {
        need = saturatingDiskSum(
            need, onboardingDiskNeed(asset->bytes, asset->unpackedBytes.value_or(0), speechFraction_));
    }
    for (const auto& id : selectedKnownTiers()) {
        auto current = entry(id);
        if (current && current->phase.kind == TierPhaseKind::ready) {
            continue;
        }
        auto tier = remoteManifest_->tiers.find(id);
        if (tier == remoteManifest_->tiers.end() || probes_.tierInstalledOnDisk(id)) {
            continue;
        }
        const auto& remote = tier->second;
        need = saturatingDiskSum(need,
            onboardingDiskNeed(
                remote.bytes, remote.unpackedBytes.value_or(0), current ? current->fraction : 0));
    }
    if (need < 1) {
        return std::nullopt;
    }
    need = saturatingDiskSum(need, freeSpaceReserve);
    const std::int64_t available = std::max<std::int64_t>(*free, 0);
    if (available >= need) {
        return std::nullopt;
    }
    const double shortfall = std::max(static_cast<double>(need - available) / 1e9, 0.1);
    return fmt::format("Not enough free disk space \u2014 free up about {:.1f} GB and try again.", shortfall);
}

void OnboardingModel::downloadSelectedTiers()
{
    for (const auto& id : selectedKnownTiers()) {
        auto current = entry(id);
        if (current
            && (isActiveTierPhase(current->phase.kind) || current->phase.kind == TierPhaseKind::ready)) {
            continue;
        }
        resumeTier(id);
    }
}

void OnboardingModel::resumeTier(const std::string& id)
{
    if (!PolishModelCatalog::isAvailable(id)) {
        return;
    }
    const int attempt = ++tierAttempts_[id];
    if (selectedTiers_.count(id) == 0) {
        auto tiers = selectedTiers_;
        tiers.insert(id);
        setSelectedTiers(std::move(tiers));
    }
    auto previous = entry(id);
    setEntry(id, { TierProgress::Phase::waiting(), previous ? previous->fraction : 0, checkingCaption });
    setTiersDownloading(true);
    QPointer<OnboardingModel> self(this);
    engine_.startTierDownloads({ id }, [self, id, attempt](const std::string& tier, TierProgress progress) {
        if (!self || tier != id) {
            return;
        }
        auto current = self->tierAttempts_.find(id);
        if (current == self->tierAttempts_.end() || current->second != attempt) {
            return;
        }
        self->setEntry(id, std::move(progress));
        self->tierStateChanged();
    });
}

bool OnboardingModel::canPauseTier(const std::string& id) const
{
    auto current = entry(id);
    return current
        && (current->phase.kind == TierPhaseKind::waiting
            || current->phase.kind == TierPhaseKind::downloading);
}

void OnboardingModel::pauseTier(const std::string& id)
{
    if (!canPauseTier(id)) {
        return;
    }
    ++tierAttempts_[id];
    engine_.cancelSingleTierDownload(id);
    auto current = entry(id);
    if (current && current->phase.kind != TierPhaseKind::ready) {
        setEntry(id, { TierProgress::Phase::paused(tierPausedText), current->fraction, tierPausedText });
    }
    tierStateChanged();
}

void OnboardingModel::discardTier(const std::string& id)
{
    if (!PolishModelCatalog::isAvailable(id)) {
        return;
    }
    ++tierAttempts_[id];
    engine_.discardSingleTierDownload(id);
    if (tierProgress_.erase(id) != 0) {
        Q_EMIT tierProgressChanged();
    }
    tierStateChanged();
}

void OnboardingModel::tierStateChanged()
{
    setTiersDownloading(
        std::any_of(selectedTiers_.begin(), selectedTiers_.end(), [this](const std::string& id) {
            auto current = entry(id);
            return current && isActiveTierPhase(current->phase.kind);
        }));
    if (!speechModelReady_) {
        return;
    }
    if (allSelectedTiersReady()) {
        // A tier that arrives after a setup without polishing is activated once the speech warm-up is over.
        if (!didApplyModelSetup_ || (speechOnlySetup_ && !warmUpTask_)) {
            activateTier();
        }
        return;
    }
    if (polishUnavailable() && !didApplyModelSetup_) {
        applySpeechOnlySetup();
    }
}

void OnboardingModel::activateTier()
{
    const auto known = selectedKnownTiers();
    std::string tier = selectedTiers_.count(preferredTier) != 0 ? std::string(preferredTier)
        : known.empty()                                         ? std::string()
                                                                : known.front();
    if (tier.empty()) {
        return;
    }
    didApplyModelSetup_ = true;
    speechOnlySetup_ = false;
    if (engine_.finishModelSetup(tier)) {
        startWarmUp();
        return;
    }
    didApplyModelSetup_ = false;
    setEntry(tier, { TierProgress::Phase::failed(activationFailedText), 1, activationFailedText });
}

void OnboardingModel::applySpeechOnlySetup()
{
    didApplyModelSetup_ = true;
    speechOnlySetup_ = true;
    setSpeechFailure(std::nullopt);
    startSpeechWarmUp();
}

bool OnboardingModel::speechDownloadInFlight() const
{
    return speechStarted_ && !speechModelReady_ && !speechFailure_;
}

bool OnboardingModel::speechReadyForUse() const
{
    return speechModelReady_ && warmedModels_.count(WarmModel::speech) != 0;
}

bool OnboardingModel::allSelectedTiersReady() const
{
    return !selectedTiers_.empty()
        && std::all_of(selectedTiers_.begin(), selectedTiers_.end(), [this](const std::string& id) {
               auto current = entry(id);
               return current && current->phase.kind == TierPhaseKind::ready;
           });
}

bool OnboardingModel::polishUnavailable() const
{
    const auto known = selectedKnownTiers();
    return !known.empty() && std::all_of(known.begin(), known.end(), [this](const std::string& id) {
        auto current = entry(id);
        return current && current->phase.kind == TierPhaseKind::unavailable;
    });
}

std::optional<std::string> OnboardingModel::modelFailureMessage() const
{
    if (speechFailure_) {
        return speechFailure_;
    }
    for (const auto& id : selectedKnownTiers()) {
        auto current = entry(id);
        if (current && current->phase.kind == TierPhaseKind::failed) {
            return current->phase.message;
        }
    }
    return std::nullopt;
}

std::string OnboardingModel::speechSetupCaption() const
{
    if (speechFailure_) {
        return *speechFailure_;
    }
    if (speechReadyForUse()) {
        return readyCaption;
    }
    if (speechModelReady_) {
        return warmingUpModels_ ? loadingCaption : waitingForOtherCaption;
    }
    if (speechDownloadInFlight()) {
        return downloadingCaption;
    }
    return speechCaption_;
}

std::string OnboardingModel::polishSetupCaption() const
{
    if (auto failure = modelFailureMessage()) {
        return *failure;
    }
    const bool installed = allSelectedTiersReady();
    if (installed && warmedModels_.count(WarmModel::polish) != 0) {
        return readyCaption;
    }
    if (installed) {
        return warmingUpModels_ ? loadingCaption : waitingForOtherCaption;
    }
    if (tiersDownloading_) {
        return downloadingCaption;
    }
    if (auto preferred = entry(preferredTier)) {
        return preferred->caption;
    }
    return {};
}

double OnboardingModel::setupProgress(double download, bool installed, bool ready, Clock::TimePoint at) const
{
    if (ready) {
        return 1;
    }
    if (!installed) {
        return download >= 0 ? 0.9 * std::min(download, 1.0) : 0;
    }
    if (!warmingUpModels_ || !modelWarmStartedAt_) {
        return 0.9;
    }
    const double seconds = std::chrono::duration<double>(at - *modelWarmStartedAt_).count();
    if (seconds < 0) {
        return 0.9;
    }
    return std::min(0.9 + 0.09 * (1 - std::exp(-seconds / 8)), 0.99);
}

double OnboardingModel::polishSetupProgress(Clock::TimePoint at) const
{
    auto preferred = entry(preferredTier);
    const bool installed = allSelectedTiersReady();
    return setupProgress(preferred ? preferred->fraction : 0, installed,
        installed && warmedModels_.count(WarmModel::polish) != 0, at);
}

double OnboardingModel::tryItModelProgress() const
{
    const auto now = clock_.now();
    return (setupProgress(speechFraction_, speechModelReady_, speechReadyForUse(), now)
               + polishSetupProgress(now))
        / 2;
}

bool OnboardingModel::canRetryModelsForTryIt() const
{
    if (!speechModelReady_ && !speechDownloadInFlight()) {
        return true;
    }
    if (allSelectedTiersReady()) {
        return false;
    }
    return !tiersDownloading_;
}

void OnboardingModel::retryModelsForTryIt()
{
    if (!speechModelReady_ && !speechDownloadInFlight()) {
        startSpeechDownloadIfNeeded();
    }
    if (!allSelectedTiersReady() && !tiersDownloading_) {
        downloadSelectedTiers();
    }
}

} // namespace tessary
