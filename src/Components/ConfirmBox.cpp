#include "Components/ConfirmBox.h"

#include "Components/AppearEffect.h"
#include "Components/KitAnimated.h"
#include "Components/KitPaint.h"
#include "Components/KitText.h"
#include "Components/ToyButton.h"
#include "Theme/HardShadow.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace tessary {

ConfirmBox::ConfirmBox(
    FrameTicker& ticker, ConfirmRequest request, std::function<void()> dismiss, QWidget* parent)
    : KitContainer(parent)
    , request_(std::move(request))
    , dismiss_(std::move(dismiss))
    , title_(new KitText(QString::fromStdString(request_.title),
          Typography::font(Typography::Family::bricolage, 16, Typography::heavy, 0.55), Theme::ink(),
          KitText::Lines::wrap))
    , message_(new KitText(QString::fromStdString(request_.message),
          Typography::font(Typography::Family::inter, 12.5, Typography::regular, 0.2), Theme::muted(),
          KitText::Lines::wrap))
    , cancel_(new ToyButton(ticker, QStringLiteral("Cancel"), ToyButtonKind::lite))
    , confirm_(new ToyButton(ticker, QString::fromStdString(request_.confirmLabel), request_.confirmKind))
    , appear_(ticker, 0.0)
{
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(9);
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(confirm_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 20, 22, 20);
    layout->setSpacing(0);
    layout->addWidget(title_);
    layout->addSpacing(5);
    layout->addWidget(message_);
    layout->addSpacing(14);
    layout->addLayout(buttons);

    connect(cancel_, &QAbstractButton::clicked, this, &ConfirmBox::cancel);
    connect(confirm_, &QAbstractButton::clicked, this, &ConfirmBox::confirm);
    auto* effect = new AppearEffect([this] { return appear_.value(); }, this);
    setGraphicsEffect(effect);
    KitAnimated::repaintOnFrames(ticker, this, [this, effect] {
        effect->update();
        KitDecoration::refresh(*this);
    });
}

void ConfirmBox::replaceRequest(const ConfirmRequest& request)
{
    request_ = request;
    title_->setText(QString::fromStdString(request_.title));
    message_->setText(QString::fromStdString(request_.message));
    confirm_->setText(QString::fromStdString(request_.confirmLabel));
}

void ConfirmBox::cancel()
{
    auto dismiss = dismiss_;
    dismiss();
}

void ConfirmBox::confirm()
{
    // Both are copies: dismissing may end this box.
    auto action = request_.action;
    auto dismiss = dismiss_;
    dismiss();
    if (action) {
        action();
    }
}

void ConfirmBox::showEvent(QShowEvent* event)
{
    if (!appearStarted_) {
        appearStarted_ = true;
        appear_.animateTo(1, Theme::pop());
    }
    KitContainer::showEvent(event);
}

void ConfirmBox::mousePressEvent(QMouseEvent* event)
{
    // A click inside the box off its buttons does nothing and goes no further.
    event->accept();
}

void ConfirmBox::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

QRectF ConfirmBox::decorationRect() const
{
    return QRectF(rect()).adjusted(-4, -4, shadowOffset + 4, shadowOffset + AppearEffect::rise + 4);
}

void ConfirmBox::paintDecoration(QPainter& painter) const
{
    double progress = appear_.value();
    painter.save();
    painter.setOpacity(AppearEffect::opacity(progress));
    painter.setTransform(AppearEffect::transform(QRectF(rect()), progress), true);
    HardShadow::uniform(shadowOffset, Theme::ink(), radius).paint(painter, QRectF(rect()));
    painter.restore();
}

void ConfirmBox::paintBackground(QPainter& painter)
{
    KitPaint::fill(painter, QRectF(rect()), radius, Theme::card());
}

void ConfirmBox::paintEvent(QPaintEvent* event)
{
    KitContainer::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    KitPaint::outline(painter, QRectF(rect()), radius, Theme::ink(), 2);
}

} // namespace tessary
