#include "Onboarding/OnboardingPlaceholderPage.h"

#include "Onboarding/OnboardingModel.h"
#include "Onboarding/OnboardingStep.h"
#include "Onboarding/StickerLabel.h"
#include "Theme/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessary {

namespace {

QString placeholderPageTitle(OnboardingStep step)
{
    switch (step) {
    case OnboardingStep::models:
        return QStringLiteral("Models");
    case OnboardingStep::permissions:
        return QStringLiteral("Permissions");
    case OnboardingStep::vocabulary:
        return QStringLiteral("Vocabulary");
    case OnboardingStep::replacements:
        return QStringLiteral("Replacements");
    case OnboardingStep::tips:
        return QStringLiteral("Tips");
    case OnboardingStep::tryIt:
        return QStringLiteral("Try it");
    default:
        return QStringLiteral("Setup");
    }
}

} // namespace

OnboardingPlaceholderPage::OnboardingPlaceholderPage(
    OnboardingModel& model, std::function<void()> onComplete, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* sticker = new StickerLabel(QStringLiteral("setup"), this);
    layout->addWidget(sticker, 0, Qt::AlignLeft);
    auto* title = new QLabel(placeholderPageTitle(model.step()), this);
    QFont font(QStringLiteral("Inter"));
    font.setPointSize(26);
    font.setBold(true);
    title->setFont(font);
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, Theme::ink());
    title->setPalette(palette);
    layout->addWidget(title);
    layout->addStretch(1);

    auto* buttons = new QHBoxLayout;
    auto* back = new QPushButton(QStringLiteral("Back"), this);
    back->setEnabled(OnboardingSteps::flowIndex(model.step()).value_or(0) > 0);
    connect(back, &QPushButton::clicked, this, [&model] { model.goBack(); });
    buttons->addWidget(back);
    buttons->addStretch(1);
    if (model.step() == OnboardingStep::tryIt) {
        auto* done = new QPushButton(QStringLiteral("Finish setup"), this);
        connect(done, &QPushButton::clicked, this, [&model, onComplete] { model.completeSetup(onComplete); });
        buttons->addWidget(done);
    } else {
        auto* next = new QPushButton(QStringLiteral("Continue"), this);
        connect(next, &QPushButton::clicked, this, [&model] { model.advance(); });
        buttons->addWidget(next);
    }
    layout->addLayout(buttons);
}

} // namespace tessary
