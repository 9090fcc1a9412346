#include "Feedback/FeedbackStatusLine.h"

#include "App/FeedbackModel.h"
#include "Components/KitAnimated.h"
#include "Components/KitText.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>

namespace tessary {

namespace {

constexpr int feedbackSemibold = 600;

KitText* feedbackStatusText(FeedbackModel::Phase phase)
{
    using Phase = FeedbackModel::Phase;
    const QFont emphasised = Typography::font(Typography::Family::inter, 12, feedbackSemibold, 0.2);
    switch (phase) {
    case Phase::sent:
        return new KitText(QString::fromUtf8(FeedbackStatusLine::sentText), emphasised, Theme::ok());
    case Phase::failed:
        return new KitText(QString::fromUtf8(FeedbackStatusLine::failedText), emphasised, Theme::bad(),
            KitText::Lines::wrap);
    case Phase::idle:
    case Phase::sending:
        break;
    }
    return new KitText(QStringLiteral(" "), Typography::font(Typography::Family::inter, 12), Theme::ink());
}

} // namespace

FeedbackStatusLine::FeedbackStatusLine(FeedbackModel& model, FrameTicker& ticker, bool fades, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , fades_(fades)
    , opacity_(ticker, 1.0)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    connect(&model_, &FeedbackModel::phaseChanged, this, &FeedbackStatusLine::showPhase);
    KitAnimated::repaintOnFrames(ticker, this, [this] { showOpacity(); });
    showPhase();
}

void FeedbackStatusLine::showPhase()
{
    delete text_;
    text_ = feedbackStatusText(model_.phase());
    fade_ = new QGraphicsOpacityEffect(text_);
    text_->setGraphicsEffect(fade_);
    layout()->addWidget(text_);
    if (fades_ && model_.phase() == FeedbackModel::Phase::sent) {
        opacity_.set(0.0);
        opacity_.animateTo(1.0, Theme::hover());
    } else {
        opacity_.set(1.0);
    }
    showOpacity();
}

void FeedbackStatusLine::showOpacity()
{
    fade_->setOpacity(opacity());
}

} // namespace tessary
