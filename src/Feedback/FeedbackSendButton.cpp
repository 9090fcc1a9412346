#include "Feedback/FeedbackSendButton.h"

#include "App/FeedbackModel.h"
#include "Components/ToyButton.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QShortcut>

namespace tessary {

namespace {

// Room for the hard shadow and the pressed plaque, which reach beyond the button's frame.
constexpr int feedbackShadowRoom = 5;

} // namespace

FeedbackSendButton::FeedbackSendButton(
    FrameTicker& ticker, FeedbackModel& model, QString toolTip, QWidget* parent)
    : KitContainer(parent)
    , model_(model)
    , button_(new ToyButton(ticker, QString::fromUtf8(sendLabel), ToyButtonKind::primary))
    , shortcut_(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this))
    , dimming_(new QGraphicsOpacityEffect(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, feedbackShadowRoom, feedbackShadowRoom);
    layout->addWidget(button_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button_->setToolTip(toolTip);
    setGraphicsEffect(dimming_);
    shortcut_->setContext(Qt::WindowShortcut);
    auto* enter = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Enter), this);
    enter->setContext(Qt::WindowShortcut);
    connect(button_, &QAbstractButton::clicked, &model_, &FeedbackModel::send);
    connect(shortcut_, &QShortcut::activated, &model_, &FeedbackModel::send);
    connect(enter, &QShortcut::activated, &model_, &FeedbackModel::send);
    connect(&model_, &FeedbackModel::phaseChanged, this, &FeedbackSendButton::showModel);
    connect(&model_, &FeedbackModel::messageChanged, this, &FeedbackSendButton::showModel);
    showModel();
}

double FeedbackSendButton::opacity() const
{
    return dimming_->opacity();
}

void FeedbackSendButton::showModel()
{
    const bool sending = model_.phase() == FeedbackModel::Phase::sending;
    button_->setText(QString::fromUtf8(sending ? sendingLabel : sendLabel));
    button_->updateGeometry();
    const bool enabled = model_.canSend();
    button_->setEnabled(enabled);
    dimming_->setOpacity(enabled ? 1.0 : disabledOpacity);
}

} // namespace tessary
