#include "Onboarding/ReplacementExample.h"

#include "Onboarding/OnboardingText.h"
#include "Onboarding/OnboardingWrappedText.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QHBoxLayout>

namespace tessary {

namespace {

QFont exampleFont(int weight)
{
    return Typography::font(Typography::Family::inter, 12, weight);
}

} // namespace

ReplacementExample::ReplacementExample(const QString& trigger, const QString& expansion, QWidget* parent)
    : QWidget(parent)
    , trigger_(new OnboardingWrappedText(QStringLiteral("\u201C") + trigger + QStringLiteral("\u201D"),
          { exampleFont(600), Theme::ink() }, this))
    , expansion_(
          new OnboardingWrappedText(expansion, { exampleFont(Typography::regular), Theme::ink() }, this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    trigger_->setFixedWidth(triggerColumn);
    row->addWidget(trigger_, 0, Qt::AlignTop);
    row->addWidget(new OnboardingWrappedText(
                       QStringLiteral("\u2192"), { exampleFont(600), OnboardingText::secondary() }, this),
        0, Qt::AlignTop);
    row->addWidget(expansion_, 1, Qt::AlignTop);
}

} // namespace tessary
