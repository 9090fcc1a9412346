#include "Onboarding/LaunchDownloadStatus.h"

#include "App/PolishModelCatalog.h"
#include "Onboarding/LaunchDownloadRow.h"
#include "Onboarding/OnboardingModel.h"
#include "Onboarding/RefreshEvery.h"

#include <QVBoxLayout>
#include <fmt/format.h>

#include <algorithm>

namespace tessary {

namespace {

QString launchGigabytes(std::int64_t bytes)
{
    return QString::fromStdString(fmt::format("{:.2f} GB", static_cast<double>(bytes) / 1e9));
}

QString launchEstimate(double gigabytes)
{
    return QString::fromStdString(fmt::format("\u2248{:.2f} GB", gigabytes));
}

} // namespace

LaunchDownloadStatus::LaunchDownloadStatus(
    OnboardingModel& model, bool controls, bool compact, QWidget* parent)
    : QWidget(parent)
    , model_(model)
{
    const auto now = model_.clock().now();
    speech_ = new LaunchDownloadRow(speechArtifact(model_, now), controls, compact, this);
    polish_ = new LaunchDownloadRow(polishArtifact(model_, now), controls, compact, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(compact ? 10 : 16);
    layout->addWidget(speech_);
    layout->addWidget(polish_);

    for (auto signal : { &OnboardingModel::downloadWasStartedChanged, &OnboardingModel::speechFractionChanged,
             &OnboardingModel::speechCaptionChanged, &OnboardingModel::speechFailureChanged,
             &OnboardingModel::speechStartedChanged, &OnboardingModel::speechModelReadyChanged,
             &OnboardingModel::selectedTiersChanged, &OnboardingModel::tierProgressChanged,
             &OnboardingModel::tiersDownloadingChanged, &OnboardingModel::warmedModelsChanged,
             &OnboardingModel::warmingUpModelsChanged, &OnboardingModel::modelWarmStartedAtChanged,
             &OnboardingModel::remoteManifestChanged }) {
        connect(&model_, signal, this, &LaunchDownloadStatus::refresh);
    }
    refresh();
}

LaunchDownloadStatus::~LaunchDownloadStatus()
{
    stopTicking();
}

LaunchArtifact LaunchDownloadStatus::speechArtifact(OnboardingModel& model, Clock::TimePoint at)
{
    LaunchArtifact row;
    row.name = QStringLiteral("Speech model");
    row.underlying = speechName(model);
    row.size = speechSize(model);
    row.detail = QStringLiteral("Turns your voice into text.");
    row.icon = "waveform";
    row.fraction = model.setupProgress(
        model.speechFraction(), model.speechModelReady(), model.speechReadyForUse(), at);
    row.caption = model.speechSetupCaption();
    row.ready = model.speechReadyForUse();
    row.installed = model.speechModelReady();
    row.running = model.speechDownloadInFlight();
    row.failed = model.speechFailure().has_value();
    row.pausable = true;
    row.pause = [&model] { model.cancelSpeechDownload(); };
    row.cancel = [&model] { discardSpeech(model); };
    row.resume = [&model] { model.startSpeechDownloadIfNeeded(); };
    return row;
}

LaunchArtifact LaunchDownloadStatus::polishArtifact(OnboardingModel& model, Clock::TimePoint at)
{
    const bool installed = model.allSelectedTiersReady();
    LaunchArtifact row;
    row.name = QStringLiteral("Polishing model");
    row.underlying = QStringLiteral("Tessary D1 Azu");
    row.size = polishSize(model);
    row.detail = QStringLiteral("Removes fillers and formats your words.");
    row.icon = "sparkles";
    row.fraction = model.polishSetupProgress(at);
    row.caption = model.polishSetupCaption();
    row.ready = installed && model.warmedModels().count(OnboardingModel::WarmModel::polish) != 0;
    row.installed = installed;
    row.running = model.tiersDownloading();
    row.failed = polishFailed(model);
    row.unavailable = !installed && model.polishUnavailable();
    row.pausable = model.canPauseTier(tierID);
    row.pause = [&model] { model.pauseTier(tierID); };
    row.cancel = [&model] { model.discardTier(tierID); };
    row.resume = [&model] { model.resumeTier(tierID); };
    return row;
}

RunningSpeechModel LaunchDownloadStatus::workerModel(const OnboardingModel& model)
{
    const auto& probe = model.probes().workerModel;
    return model.probes().speechUsesWorker && probe ? probe() : RunningSpeechModel {};
}

QString LaunchDownloadStatus::speechName(const OnboardingModel& model)
{
    return QString::fromStdString(workerModel(model).name);
}

QString LaunchDownloadStatus::speechSize(const OnboardingModel& model)
{
    const bool worker = model.probes().speechUsesWorker;
    const auto running = workerModel(model);
    // The embedded recogniser is what runs, whatever the service would offer.
    if (running.embedded && running.bytes) {
        return QStringLiteral("\u2248") + launchGigabytes(*running.bytes);
    }
    if (const auto& manifest = model.remoteManifest()) {
        const auto& asset = worker ? manifest->parakeetGGUF : manifest->parakeet;
        if (asset) {
            return launchGigabytes(asset->bytes);
        }
    }
    if (worker) {
        return running.bytes ? QStringLiteral("\u2248") + launchGigabytes(*running.bytes)
                             : QStringLiteral("Size loading\u2026");
    }
    return QStringLiteral("\u2248") + launchGigabytes(OnboardingModel::fallbackSpeechBytes);
}

QString LaunchDownloadStatus::polishSize(const OnboardingModel& model)
{
    if (const auto& manifest = model.remoteManifest()) {
        if (auto tier = manifest->tiers.find(tierID); tier != manifest->tiers.end()) {
            return launchGigabytes(tier->second.bytes);
        }
    }
    const auto offered = PolishModelCatalog::available();
    auto row = std::find_if(offered.begin(), offered.end(),
        [](const PolishModelCatalog::Model& entry) { return entry.id == tierID; });
    return launchEstimate(row == offered.end() ? 0 : row->diskGB);
}

bool LaunchDownloadStatus::polishFailed(const OnboardingModel& model)
{
    const auto& progress = model.tierProgress();
    return std::any_of(
        model.selectedTiers().begin(), model.selectedTiers().end(), [&](const std::string& id) {
            auto found = progress.find(id);
            return found != progress.end() && found->second.phase.kind == OnboardingModel::TierPhase::failed;
        });
}

void LaunchDownloadStatus::discardSpeech(OnboardingModel& model)
{
    model.cancelSpeechDownload();
    model.engine().discardParakeetDownload();
    model.setSpeechFraction(0);
    model.setSpeechCaption({});
}

void LaunchDownloadStatus::refresh()
{
    const auto now = model_.clock().now();
    const bool started = model_.downloadWasStarted();
    speech_->present(speechArtifact(model_, now), started);
    polish_->present(polishArtifact(model_, now), started);
}

void LaunchDownloadStatus::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
    startTicking();
}

void LaunchDownloadStatus::hideEvent(QHideEvent* event)
{
    stopTicking();
    QWidget::hideEvent(event);
}

void LaunchDownloadStatus::startTicking()
{
    if (ticking_.isValid()) {
        return;
    }
    ticking_ = refreshEvery(this, model_.clock(), repaintInterval);
}

void LaunchDownloadStatus::stopTicking()
{
    ticking_.cancel();
    ticking_ = {};
}

} // namespace tessary
