#include "Onboarding/LaunchFooter.h"

#include "Components/KitDecoration.h"
#include "Components/ToyButton.h"
#include "Onboarding/OnboardingModel.h"
#include "Theme/ThemeMetrics.h"

#include <QHBoxLayout>
#include <QShortcut>

#include <cmath>

namespace tessary {

LaunchFooter::LaunchFooter(OnboardingModel& model, OnboardingStep step, const QString& title, bool enabled,
    ToyButtonKind kind, std::function<void()> action, FrameTicker& ticker, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , step_(step)
    , action_(std::move(action))
    , primary_(new ToyButton(ticker, title, kind, this))
    , returnKey_(new QShortcut(QKeySequence(Qt::Key_Return), this))
{
    setFixedHeight(barHeight);
    auto* layout = new QHBoxLayout(this);
    // Room for the buttons' shadows, which the page paints around them.
    const int shadowRoom = static_cast<int>(std::ceil(Theme::Metrics::btnShadowHover + 1));
    layout->setContentsMargins(0, 0, shadowRoom, shadowRoom);
    if (step_ != OnboardingSteps::allCases().front()) {
        back_ = new ToyButton(ticker, QStringLiteral("Back"), ToyButtonKind::lite, this);
        back_->setObjectName(QLatin1String(backID));
        connect(back_, &ToyButton::clicked, this, &LaunchFooter::goBack);
        layout->addWidget(back_, 0, Qt::AlignBottom);
    }
    layout->addStretch(1);
    primary_->setObjectName(QLatin1String(nextID));
    primary_->setEnabled(enabled);
    connect(primary_, &ToyButton::clicked, this, &LaunchFooter::runPrimary);
    layout->addWidget(primary_, 0, Qt::AlignBottom);
    returnKey_->setContext(Qt::WindowShortcut);
    connect(returnKey_, &QShortcut::activated, this, [this] {
        if (primary_->isEnabled()) {
            runPrimary();
        }
    });
}

void LaunchFooter::setTitle(const QString& title)
{
    if (primary_->text() != title) {
        primary_->setText(title);
        primary_->updateGeometry();
        KitDecoration::refresh(*primary_);
    }
}

void LaunchFooter::setPrimaryEnabled(bool enabled)
{
    primary_->setEnabled(enabled);
}

bool LaunchFooter::onOwnStep() const
{
    return model_.step() == step_;
}

void LaunchFooter::goBack()
{
    if (onOwnStep()) {
        model_.goBack();
    }
}

void LaunchFooter::runPrimary()
{
    if (onOwnStep() && action_) {
        action_();
    }
}

} // namespace tessary
