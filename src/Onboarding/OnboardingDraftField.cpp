#include "Onboarding/OnboardingDraftField.h"

#include "Theme/Theme.h"

#include <QFocusEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>

namespace tessary {

OnboardingDraftField::OnboardingDraftField(const QString& placeholder, QWidget* parent)
    : QLineEdit(parent)
{
    setFrame(false);
    setFont(fieldFont());
    setPlaceholderText(placeholder);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, Theme::ink());
    palette.setColor(QPalette::PlaceholderText, Theme::muted());
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    const int ring = int(ringWidth);
    setTextMargins(
        horizontalPadding + ring, verticalPadding + ring, horizontalPadding + ring, verticalPadding + ring);
    setFixedHeight(editorHeight + 2 * (verticalPadding + ring));
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(this, &QLineEdit::textEdited, this, &OnboardingDraftField::boundTextEdited);
}

QFont OnboardingDraftField::fieldFont()
{
    QFont font = QFontDatabase::families().contains(QStringLiteral("Inter"))
        ? QFont(QStringLiteral("Inter"))
        : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(pointSize);
    return font;
}

void OnboardingDraftField::setBoundText(const QString& text)
{
    if (this->text() != text) {
        setText(text);
    }
}

bool OnboardingDraftField::event(QEvent* event)
{
    // Return belongs to the field while it has focus, not to a page's default button.
    if (event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void OnboardingDraftField::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        Q_EMIT submitted();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void OnboardingDraftField::focusInEvent(QFocusEvent* event)
{
    focused_ = true;
    update();
    QLineEdit::focusInEvent(event);
}

void OnboardingDraftField::focusOutEvent(QFocusEvent* event)
{
    focused_ = false;
    update();
    QLineEdit::focusOutEvent(event);
}

void OnboardingDraftField::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF outer = QRectF(rect());
        const QRectF card = outer.adjusted(ringWidth, ringWidth, -ringWidth, -ringWidth);
        if (focused_) {
            const double half = ringWidth / 2;
            painter.setPen(QPen(Theme::yellow(), ringWidth));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(
                outer.adjusted(half, half, -half, -half), cornerRadius + half, cornerRadius + half);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::card());
        painter.drawRoundedRect(card, cornerRadius, cornerRadius);
        const double inset = outlineWidth / 2;
        painter.setPen(QPen(Theme::ink(), outlineWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(
            card.adjusted(inset, inset, -inset, -inset), cornerRadius - inset, cornerRadius - inset);
    }
    QLineEdit::paintEvent(event);
}

} // namespace tessary
