#include "Onboarding/OnboardingEntryPage.h"

#include "Components/ThinScrollBar.h"
#include "Onboarding/LaunchCard.h"
#include "Onboarding/LaunchFooter.h"
#include "Onboarding/OnboardingInteractionArea.h"
#include "Onboarding/OnboardingWrappedText.h"
#include "Onboarding/StepHeader.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace tessary {

OnboardingEntryPage::OnboardingEntryPage(OnboardingModel& model, OnboardingStep step, const QString& sticker,
    const QString& title, const QString& subtitle, std::function<void()> next, FrameTicker& ticker,
    QWidget* parent)
    : KitContainer(parent)
    , scroll_(new QScrollArea(this))
    , area_(new OnboardingInteractionArea)
    , content_(new QVBoxLayout(area_))
    , footer_(new LaunchFooter(
          model, step, QStringLiteral("Next"), true, ToyButtonKind::yellow, std::move(next), ticker, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    scroll_->setFrameShape(QFrame::NoFrame);
    // As the desktop's overlay scroll bars do: a thin bar, there only while the step is taller than the view.
    scroll_->setVerticalScrollBar(new ThinScrollBar);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(true);
    scroll_->viewport()->setAutoFillBackground(false);
    area_->setAutoFillBackground(false);

    content_->setContentsMargins(0, 0, barGap, contentBelow);
    content_->setSpacing(0);
    content_->addWidget(new StepHeader(sticker, title, subtitle, area_));
    content_->addSpacing(cardAbove);

    auto* inside = new QWidget;
    auto* rows = new QVBoxLayout(inside);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(cardSpacing);
    cardRows_ = new QVBoxLayout;
    cardRows_->setContentsMargins(0, 0, 0, 0);
    cardRows_->setSpacing(cardSpacing);
    rows->addLayout(cardRows_);
    feedback_ = new OnboardingWrappedText(
        {}, { Typography::font(Typography::Family::inter, 12), Theme::bad() }, inside);
    feedback_->hide();
    rows->addWidget(feedback_);
    card_ = new LaunchCard(cardInset, false, inside, area_);
    content_->addWidget(card_);
    content_->addStretch(1);

    scroll_->setWidget(area_);
    layout->addWidget(scroll_, 1);
    layout->addWidget(footer_);
}

void OnboardingEntryPage::addBelowCard(QWidget* block, int above)
{
    // Before the closing stretch, which keeps everything at the top of a tall view.
    const int end = content_->count() - 1;
    block->setParent(area_);
    content_->insertWidget(end, block);
    content_->insertSpacing(end, above);
}

void OnboardingEntryPage::setFeedback(std::optional<QString> message)
{
    feedbackText_ = message;
    feedback_->setText(message.value_or(QString()));
    feedback_->setVisible(message.has_value());
}

} // namespace tessary
