#include "Onboarding/LaunchDownloadStep.h"

#include "Onboarding/LaunchDownloadStatus.h"
#include "Onboarding/LaunchFooter.h"
#include "Onboarding/LaunchHeader.h"
#include "Onboarding/OnboardingModel.h"

#include <QVBoxLayout>

namespace tessary {

namespace {

bool launchDownloadFailed(const OnboardingModel& model)
{
    return model.speechFailure().has_value() || LaunchDownloadStatus::polishFailed(model);
}

} // namespace

LaunchDownloadStep::LaunchDownloadStep(OnboardingModel& model, FrameTicker& ticker, QWidget* parent)
    : KitContainer(parent)
    , model_(model)
    , header_(new LaunchHeader(model, QString::fromUtf8(title), QString::fromUtf8(subtitle), this))
    , status_(new LaunchDownloadStatus(model, true, false, this))
    , footer_(new LaunchFooter(
          model, OnboardingStep::models, footerTitle(model), true, ToyButtonKind::yellow,
          [&model] { footerAction(model); }, ticker, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header_);
    layout->addWidget(status_);
    layout->addStretch(1);
    layout->addWidget(footer_);
    for (auto signal : { &OnboardingModel::downloadWasStartedChanged, &OnboardingModel::speechFailureChanged,
             &OnboardingModel::tierProgressChanged, &OnboardingModel::selectedTiersChanged }) {
        connect(&model_, signal, this, &LaunchDownloadStep::refreshFooter);
    }
}

QString LaunchDownloadStep::footerTitle(const OnboardingModel& model)
{
    return !model.downloadWasStarted() || launchDownloadFailed(model) ? QStringLiteral("Download both models")
                                                                      : QStringLiteral("Continue");
}

void LaunchDownloadStep::footerAction(OnboardingModel& model)
{
    if (!model.downloadWasStarted() || launchDownloadFailed(model)) {
        model.downloadSelectedModels();
    }
    if (model.downloadWasStarted() && !model.modelFailureMessage()) {
        model.advance(false);
    }
}

void LaunchDownloadStep::showEvent(QShowEvent* event)
{
    KitContainer::showEvent(event);
    if (!appeared_) {
        appeared_ = true;
        model_.loadManifestIfNeeded();
    }
}

void LaunchDownloadStep::refreshFooter()
{
    footer_->setTitle(footerTitle(model_));
}

} // namespace tessary
