#include "Pages/ReportBugView.h"

#include "App/AppState.h"
#include "Components/KitText.h"
#include "Components/PaneHeader.h"
#include "Components/SegControl.h"
#include "Components/ToyCard.h"
#include "Components/WMTextField.h"
#include "Feedback/FeedbackFormParts.h"
#include "Feedback/FeedbackMessageEditor.h"
#include "Feedback/FeedbackSendButton.h"
#include "Feedback/FeedbackStatusLine.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"

#include <QPointer>
#include <QVBoxLayout>

namespace tessary {

namespace {

constexpr int reportPlaceholderTop = 7;
constexpr int reportEmailGap = 4;

QMargins reportCardPadding()
{
    using M = Theme::Metrics;
    return { static_cast<int>(M::cardPadH), static_cast<int>(M::cardPadV), static_cast<int>(M::cardPadH),
        static_cast<int>(M::cardPadV) };
}

} // namespace

ReportBugView::ReportBugView(FrameTicker& ticker, AppState& state, QWidget* parent)
    : KitContainer(parent)
    , state_(state)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PaneHeader(state_, QStringLiteral("Report a bug"),
        QStringLiteral("Goes straight to us. Include steps if you can.")));
    column->addWidget(buildForm(ticker));
    column->addStretch(1);
}

// The page's form: the feedback window's parts in a card, without its title and privacy note.
QWidget* ReportBugView::buildForm(FrameTicker& ticker)
{
    using FeedbackFormParts::gap;
    FeedbackModel& draft = state_.bugReportDraft();
    kind_ = FeedbackFormParts::kindSwitch(ticker, draft);
    message_ = new FeedbackMessageEditor(draft, QString::fromUtf8(placeholderText), reportPlaceholderTop);
    email_ = FeedbackFormParts::emailField(ticker, draft);
    status_ = new FeedbackStatusLine(draft, ticker, false);
    send_ = new FeedbackSendButton(ticker, draft, QStringLiteral("Send this report (Ctrl+\u21A9)"));

    auto* card = new ToyCard(reportCardPadding(), static_cast<int>(Theme::s16));
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(kind_, 0, Qt::AlignLeft);
    column->addWidget(gap(static_cast<int>(Theme::s12)));
    column->addWidget(message_);
    column->addWidget(gap(static_cast<int>(Theme::s12)));
    column->addWidget(FeedbackFormParts::emailLabel());
    column->addWidget(gap(reportEmailGap));
    column->addWidget(email_);
    column->addWidget(gap(static_cast<int>(Theme::s16)));
    column->addLayout(FeedbackFormParts::sendRow(status_, send_));
    card->addContent(form);
    return card;
}

void ReportBugView::showEvent(QShowEvent* event)
{
    KitContainer::showEvent(event);
    FeedbackModel& draft = state_.bugReportDraft();
    draft.setOnSent([weak = QPointer(&draft)] {
        if (!weak) {
            return;
        }
        weak->setMessage({});
        weak->setEmail({});
        weak->setPhase(FeedbackModel::Phase::idle);
    });
}

} // namespace tessary
