#include "Onboarding/LaunchTipMiniRows.h"

#include "Onboarding/LaunchDownloadStatus.h"
#include "Onboarding/LaunchTipMiniRow.h"
#include "Onboarding/OnboardingModel.h"
#include "Onboarding/RefreshEvery.h"

#include <QVBoxLayout>

namespace tessary {

LaunchTipMiniRows::LaunchTipMiniRows(OnboardingModel& model, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , speech_(new LaunchTipMiniRow(this))
    , polish_(new LaunchTipMiniRow(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(9);
    column->addWidget(speech_);
    column->addWidget(polish_);
    for (auto signal : { &OnboardingModel::downloadWasStartedChanged, &OnboardingModel::speechFractionChanged,
             &OnboardingModel::speechCaptionChanged, &OnboardingModel::speechFailureChanged,
             &OnboardingModel::speechStartedChanged, &OnboardingModel::speechModelReadyChanged,
             &OnboardingModel::selectedTiersChanged, &OnboardingModel::tierProgressChanged,
             &OnboardingModel::tiersDownloadingChanged, &OnboardingModel::warmedModelsChanged,
             &OnboardingModel::warmingUpModelsChanged, &OnboardingModel::modelWarmStartedAtChanged }) {
        connect(&model_, signal, this, &LaunchTipMiniRows::refresh);
    }
    refresh();
}

LaunchTipMiniRows::~LaunchTipMiniRows()
{
    stopTicking();
}

void LaunchTipMiniRows::refresh()
{
    const auto now = model_.clock().now();
    const bool started = model_.downloadWasStarted();
    speech_->present(LaunchDownloadStatus::speechArtifact(model_, now), started);
    polish_->present(LaunchDownloadStatus::polishArtifact(model_, now), started);
}

void LaunchTipMiniRows::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
    if (ticking_.isValid()) {
        return;
    }
    ticking_ = refreshEvery(this, model_.clock(), repaintInterval);
}

void LaunchTipMiniRows::hideEvent(QHideEvent* event)
{
    stopTicking();
    QWidget::hideEvent(event);
}

void LaunchTipMiniRows::stopTicking()
{
    ticking_.cancel();
    ticking_ = {};
}

} // namespace tessary
