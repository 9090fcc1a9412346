#include "Onboarding/LaunchHeader.h"

#include "Onboarding/OnboardingModel.h"
#include "Onboarding/OnboardingWrappedText.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QVBoxLayout>

namespace tessary {

namespace {

QColor launchSubtitleColor()
{
    QColor color = Theme::ink();
    color.setAlphaF(0.75);
    return color;
}

} // namespace

LaunchHeader::LaunchHeader(
    OnboardingModel& model, const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , title_(new OnboardingWrappedText(title,
          { Typography::font(Typography::Family::bricolage, 30, Typography::heavy), Theme::ink() }, this))
    , subtitle_(new OnboardingWrappedText(
          subtitle, { Typography::font(Typography::Family::inter, 14), launchSubtitleColor() }, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, below);
    layout->setSpacing(lineGap);
    layout->addWidget(title_);
    layout->addWidget(subtitle_);
    connect(&model_, &OnboardingModel::stepChanged, this, &LaunchHeader::followStep);
    followStep();
}

void LaunchHeader::followStep()
{
    title_->setObjectName(QString::fromStdString(OnboardingSteps::accessibilityIdentifier(model_.step())));
}

} // namespace tessary
