#include "Onboarding/TryItOutputRow.h"

#include "Onboarding/OnboardingText.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>

#include <algorithm>
#include <cmath>

namespace tessary {

TryItOutputRow::TryItOutputRow(QWidget* parent)
    : QWidget(parent)
    , editor_(new QPlainTextEdit(this))
    , listening_(new QLabel(QString::fromUtf8(listeningText), this))
{
    setFixedHeight(rowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setObjectName(QStringLiteral("onboarding.tryIt.result"));

    editor_->setObjectName(QStringLiteral("onboarding.tryIt.editor"));
    editor_->setAccessibleName(QStringLiteral("Dictation test editor"));
    editor_->setFrameShape(QFrame::NoFrame);
    editor_->setFont(Typography::font(Typography::Family::bricolage, 18, Typography::heavy, 0.75));
    editor_->document()->setDocumentMargin(0);
    editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor_->viewport()->setAutoFillBackground(false);
    QPalette palette = editor_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Theme::ink());
    QColor dimmed = Theme::ink();
    dimmed.setAlphaF(0.5);
    palette.setColor(QPalette::Disabled, QPalette::Text, dimmed);
    editor_->setPalette(palette);

    listening_->setFont(Typography::font(Typography::Family::inter, 15));
    QPalette labelPalette = listening_->palette();
    labelPalette.setColor(QPalette::WindowText, OnboardingText::secondary());
    listening_->setPalette(labelPalette);
    listening_->setAttribute(Qt::WA_TransparentForMouseEvents);
    listening_->hide();

    connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
        place();
        if (!settingText_) {
            Q_EMIT textEdited(editor_->toPlainText());
        }
    });
}

void TryItOutputRow::setText(const QString& text)
{
    if (editor_->toPlainText() == text) {
        return;
    }
    settingText_ = true;
    editor_->setPlainText(text);
    editor_->moveCursor(QTextCursor::End);
    settingText_ = false;
}

void TryItOutputRow::setEditable(bool editable)
{
    editor_->setEnabled(editable);
}

void TryItOutputRow::setListening(bool shown)
{
    listening_->setVisible(shown);
}

int TryItOutputRow::shownLines() const
{
    const QFontMetricsF metrics(editor_->font());
    const double width = std::max(1, this->width() - 2 * sideInset);
    const QString text = editor_->toPlainText();
    const QRectF bounds = metrics.boundingRect(
        QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text.isEmpty() ? QStringLiteral(" ") : text);
    const int lines = static_cast<int>(std::lround(bounds.height() / metrics.lineSpacing()));
    return std::clamp(lines, 1, maximumLines);
}

void TryItOutputRow::place()
{
    const QFontMetricsF metrics(editor_->font());
    const int width = std::max(0, this->width() - 2 * sideInset);
    const int height = static_cast<int>(std::ceil(shownLines() * metrics.lineSpacing())) + 2;
    editor_->setGeometry(sideInset, rowHeight - editorBottom - height, width, height);
    const int labelHeight = listening_->sizeHint().height();
    listening_->setGeometry(sideInset, rowHeight - editorBottom - labelHeight, width, labelHeight);
}

void TryItOutputRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void TryItOutputRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::card());
    QColor line = Theme::muted();
    line.setAlphaF(0.3);
    painter.fillRect(QRectF(sideInset, rowHeight - underlineBottom - underlineHeight,
                         width() - 2.0 * sideInset, underlineHeight),
        line);
}

} // namespace tessary
