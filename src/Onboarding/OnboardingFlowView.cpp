#include "Onboarding/OnboardingFlowView.h"

#include "Components/FramelessWindowButtons.h"
#include "Components/WindowDragArea.h"
#include "Onboarding/LaunchDownloadStep.h"
#include "Onboarding/LaunchFinishStep.h"
#include "Onboarding/LaunchPermissionsStep.h"
#include "Onboarding/LaunchTipsStep.h"
#include "Onboarding/OnboardingModel.h"
#include "Onboarding/OnboardingPageSwap.h"
#include "Onboarding/OnboardingPlaceholderPage.h"
#include "Onboarding/OnboardingReplacementsStep.h"
#include "Onboarding/OnboardingVocabularyStep.h"
#include "Onboarding/TryItStep.h"

#include <QGridLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace tessary {

OnboardingFlowView::OnboardingFlowView(OnboardingModel& model, std::function<void()> onComplete,
    std::optional<OnboardingPageServices> pages, std::optional<LaunchTipsServices> tips, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , onComplete_(std::move(onComplete))
    , pages_(std::move(pages))
    , tips_(std::move(tips))
    , ticker_(model.clock())
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, background);
    setPalette(palette);
    setAutoFillBackground(true);

    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    canvas_ = new WindowDragArea(this);
    canvas_->setFixedSize(canvasSize);
    outer->addWidget(canvas_, 0, 0, Qt::AlignCenter);

    auto* stack = new QVBoxLayout(canvas_);
    stack->setContentsMargins(pageLeft, pageTop, pageRight, pageBottom);
    stack->setSpacing(0);
    swap_ = new OnboardingPageSwap(canvas_);
    stack->addWidget(swap_);
    // The window has no frame: its buttons lie over the top corner the desktop puts them in, above every
    // page.
    buttons_ = new FramelessWindowButtons(ticker_, this);
    placeWindowButtons();
    buttons_->raise();

    connect(&model_, &OnboardingModel::stepChanged, this, &OnboardingFlowView::showCurrentPage);
    showCurrentPage();
}

OnboardingFlowView::~OnboardingFlowView()
{
    // The pages' controls and the window's buttons animate on the ticker: they go first.
    delete buttons_;
    delete canvas_;
}

void OnboardingFlowView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeWindowButtons();
}

void OnboardingFlowView::placeWindowButtons()
{
    buttons_->placeInCorner(windowButtonsInset);
}

void OnboardingFlowView::showCurrentPage()
{
    const OnboardingStep step = model_.step();
    swap_->show(OnboardingSteps::rawValue(step), makePage(step));
}

QWidget* OnboardingFlowView::makePage(OnboardingStep step)
{
    switch (step) {
    case OnboardingStep::models:
        return new LaunchDownloadStep(model_, ticker_);
    case OnboardingStep::permissions:
        return new LaunchPermissionsStep(model_, model_.permissions(), ticker_);
    case OnboardingStep::pillReady:
    case OnboardingStep::done:
        return new LaunchFinishStep(
            model_, [model = &model_, complete = onComplete_] { model->completeSetup(complete); }, ticker_);
    case OnboardingStep::tryIt:
        // Only the try-it page can complete setup.
        if (pages_) {
            return new TryItStep(
                model_, model_.permissions(), *pages_,
                [model = &model_, complete = onComplete_] { model->completeSetup(complete); }, ticker_);
        }
        return new OnboardingPlaceholderPage(model_, onComplete_);
    case OnboardingStep::tips:
        if (tips_) {
            return new LaunchTipsStep(model_, *tips_, ticker_);
        }
        break;
    case OnboardingStep::vocabulary:
        if (pages_) {
            return new OnboardingVocabularyStep(model_, pages_->vocabulary, pages_->state, ticker_);
        }
        break;
    case OnboardingStep::replacements:
        if (pages_) {
            return new OnboardingReplacementsStep(model_, pages_->replacements, ticker_);
        }
        break;
    }
    return new OnboardingPlaceholderPage(model_, {});
}

} // namespace tessary
