#include "Feedback/FeedbackView.h"

#include "App/FeedbackModel.h"
#include "Components/KitText.h"
#include "Components/SegControl.h"
#include "Components/WMTextField.h"
#include "Feedback/FeedbackFormParts.h"
#include "Feedback/FeedbackMessageEditor.h"
#include "Feedback/FeedbackSendButton.h"
#include "Feedback/FeedbackStatusLine.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"
#include "Theme/Typography.h"

#include <QPainter>
#include <QVBoxLayout>

namespace tessary {

namespace {

constexpr int feedbackInsetH = 24;
constexpr int feedbackInsetBottom = 22;
constexpr int feedbackEmailLabelGap = 5;
constexpr int feedbackPlaceholderTop = 14;

} // namespace

FeedbackView::FeedbackView(FrameTicker& ticker, FeedbackModel& model, QString placeholder, QWidget* parent)
    : KitContainer(parent)
    , model_(model)
    , kind_(FeedbackFormParts::kindSwitch(ticker, model))
    , message_(new FeedbackMessageEditor(model, std::move(placeholder), feedbackPlaceholderTop))
    , email_(FeedbackFormParts::emailField(ticker, model))
    , status_(new FeedbackStatusLine(model, ticker, true))
    , send_(new FeedbackSendButton(ticker, model, QStringLiteral("Send your feedback (Ctrl+\u21A9)")))
{
    using FeedbackFormParts::gap;
    setFixedWidth(formWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(
        feedbackInsetH, static_cast<int>(Theme::Metrics::bezelHeight), feedbackInsetH, feedbackInsetBottom);
    column->setSpacing(0);
    column->addWidget(new KitText(QStringLiteral("Send feedback"),
        Typography::font(Typography::Family::bricolage, 20, Typography::heavy, 0.55), Theme::ink()));
    column->addWidget(gap(static_cast<int>(Theme::Metrics::titleSubGap)));
    column->addWidget(new KitText(QStringLiteral("Goes straight to us \u2014 bugs, ideas, anything."),
        Typography::font(Typography::Family::inter, 12.5, Typography::regular, 0.2), Theme::muted()));
    column->addWidget(gap(static_cast<int>(Theme::s16)));
    column->addWidget(kind_, 0, Qt::AlignLeft);
    column->addWidget(gap(static_cast<int>(Theme::s12)));
    column->addWidget(message_);
    column->addWidget(gap(static_cast<int>(Theme::s12)));
    column->addWidget(FeedbackFormParts::emailLabel());
    column->addWidget(gap(feedbackEmailLabelGap));
    column->addWidget(email_);
    column->addWidget(gap(static_cast<int>(Theme::s8)));
    column->addWidget(new KitText(QString::fromUtf8(privacyText),
        Typography::font(Typography::Family::inter, 10.5), Theme::muted(), KitText::Lines::wrap));
    column->addWidget(gap(static_cast<int>(Theme::s12)));
    column->addLayout(FeedbackFormParts::sendRow(status_, send_));
    column->addStretch(1);
}

QSize FeedbackView::sizeHint() const
{
    QLayout* column = layout();
    const int height = column->hasHeightForWidth() ? column->totalHeightForWidth(formWidth)
                                                   : column->totalSizeHint().height();
    return { formWidth, height };
}

void FeedbackView::paintBackground(QPainter& painter)
{
    painter.fillRect(rect(), Theme::bg());
}

} // namespace tessary
