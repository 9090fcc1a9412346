#include "Feedback/FeedbackMessageEditor.h"

#include "App/FeedbackModel.h"
#include "Components/KitText.h"
#include "Foundation/Strings.h"
#include "Theme/ContinuousRoundedRect.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace tessary {

namespace {

constexpr double feedbackBoxRadius = 11;
constexpr double feedbackBorderWidth = 1.5;
constexpr int feedbackTextInsetV = 6;
// The box's text inset, plus the 5 pixels that a platform text view keeps between its frame and the
// line, so the text starts where the hint does.
constexpr int feedbackTextInsetH = 8 + 5;
constexpr int feedbackHintInsetH = 13;

QFont feedbackEditorFont()
{
    return Typography::font(Typography::Family::inter, 13, Typography::regular, 0.2);
}

} // namespace

FeedbackMessageEditor::FeedbackMessageEditor(
    FeedbackModel& model, QString placeholder, int placeholderTop, QWidget* parent)
    : KitContainer(parent)
    , model_(model)
    , editor_(new QPlainTextEdit(this))
    , placeholder_(
          new KitText(std::move(placeholder), feedbackEditorFont(), Theme::muted(), KitText::Lines::wrap))
    , placeholderTop_(placeholderTop)
{
    setFixedHeight(boxHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    editor_->setFrameShape(QFrame::NoFrame);
    editor_->setFont(feedbackEditorFont());
    QPalette palette = editor_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Theme::ink());
    editor_->setPalette(palette);
    editor_->viewport()->setAutoFillBackground(false);
    editor_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor_->document()->setDocumentMargin(0);
    setFocusProxy(editor_);
    editor_->setTabChangesFocus(true);
    editor_->setAccessibleName(QStringLiteral("Feedback message"));
    placeholder_->setParent(this);
    placeholder_->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(editor_, &QPlainTextEdit::textChanged, this, &FeedbackMessageEditor::takeEditorText);
    connect(&model_, &FeedbackModel::messageChanged, this, &FeedbackMessageEditor::showMessage);
    showMessage();
}

void FeedbackMessageEditor::takeEditorText()
{
    if (!showing_) {
        model_.setMessage(editor_->toPlainText().toStdString());
    }
}

// Cuts an over-long message on the model, then shows the model's message unless the editor holds it already.
void FeedbackMessageEditor::showMessage()
{
    const std::string& message = model_.message();
    std::string cut = firstCharacters(message, characterLimit);
    if (cut.size() != message.size()) {
        model_.setMessage(std::move(cut));
        return;
    }
    placeholder_->setVisible(message.empty());
    QString text = QString::fromStdString(message);
    if (editor_->toPlainText() != text) {
        showing_ = true;
        editor_->setPlainText(text);
        editor_->moveCursor(QTextCursor::End);
        showing_ = false;
    }
}

void FeedbackMessageEditor::resizeEvent(QResizeEvent* event)
{
    KitContainer::resizeEvent(event);
    editor_->setGeometry(
        rect().adjusted(feedbackTextInsetH, feedbackTextInsetV, -feedbackTextInsetH, -feedbackTextInsetV));
    const int width = std::max(0, this->width() - 2 * feedbackHintInsetH);
    placeholder_->setGeometry(
        feedbackHintInsetH, placeholderTop_, width, placeholder_->heightForWidth(width));
}

void FeedbackMessageEditor::mousePressEvent(QMouseEvent* event)
{
    // The inset around the text belongs to the editor too.
    editor_->setFocus(Qt::MouseFocusReason);
    event->accept();
}

void FeedbackMessageEditor::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double inset = feedbackBorderWidth / 2;
        QPainterPath box = ContinuousRoundedRect { QRectF(rect()).adjusted(inset, inset, -inset, -inset),
            feedbackBoxRadius }
                               .path();
        painter.fillPath(box, Theme::card());
        painter.setPen(QPen(Theme::ink(), feedbackBorderWidth));
        painter.drawPath(box);
    }
    KitContainer::paintEvent(event);
}

} // namespace tessary
