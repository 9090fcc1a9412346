#include "Pill/CopyOfferTranscript.h"

#include "Components/ThinScrollBar.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QFontInfo>
#include <QPalette>
#include <QTextDocument>

namespace tessary {

namespace {

QFont copyOfferTranscriptFont()
{
    QFont font = Typography::font(Typography::Family::inter, 13);
    if (QFontInfo(font).family() != Typography::familyName(Typography::Family::inter)) {
        QFont system;
        system.setPointSizeF(font.pointSizeF());
        return system;
    }
    return font;
}

} // namespace

CopyOfferTranscript::CopyOfferTranscript(QWidget* parent)
    : QPlainTextEdit(parent)
    , bar_(new ThinScrollBar(this))
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBar(bar_);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setFont(copyOfferTranscriptFont());
    document()->setDocumentMargin(0);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Window, Qt::transparent);
    colours.setColor(QPalette::Text, Theme::ink());
    setPalette(colours);
    setBackgroundVisible(false);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
}

void CopyOfferTranscript::apply(const QString& text)
{
    if (toPlainText() == text) {
        return;
    }
    setPlainText(text);
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

} // namespace tessary
