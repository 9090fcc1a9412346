#include "TestWindow.h"

#include <QApplication>
#include <QTextCursor>
#include <QVBoxLayout>

namespace tessary::testing {

namespace {

// Commands spell a line break as "\n" and a backslash as "\\".
QString unescaped(const QString& text)
{
    QString result;
    for (qsizetype index = 0; index < text.size(); ++index) {
        if (text[index] == u'\\' && index + 1 < text.size()) {
            ++index;
            result += text[index] == u'n' ? QChar(u'\n') : text[index];
        } else {
            result += text[index];
        }
    }
    return result;
}

QString escaped(const QString& text)
{
    QString result;
    for (QChar character : text) {
        if (character == u'\\') {
            result += QStringLiteral("\\\\");
        } else if (character == u'\n') {
            result += QStringLiteral("\\n");
        } else {
            result += character;
        }
    }
    return result;
}

} // namespace

TestWindow::TestWindow()
    : lineEdit_(new QLineEdit(this))
    , passwordField_(new QLineEdit(this))
    , editor_(new QPlainTextEdit(this))
    , terminal_(new TerminalView(this))
    , copyRefusingEditor_(new CopyRefusingEditor(this))
{
    setWindowTitle(QStringLiteral("Tessary Accessibility Test"));
    lineEdit_->setObjectName(QStringLiteral("lineEdit"));
    passwordField_->setObjectName(QStringLiteral("passwordField"));
    passwordField_->setEchoMode(QLineEdit::Password);
    editor_->setObjectName(QStringLiteral("editor"));
    terminal_->setObjectName(QStringLiteral("terminal"));
    copyRefusingEditor_->setObjectName(QStringLiteral("copyRefusingEditor"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lineEdit_);
    layout->addWidget(passwordField_);
    layout->addWidget(editor_);
    layout->addWidget(terminal_);
    layout->addWidget(copyRefusingEditor_);
    resize(640, 480);
}

QString TestWindow::run(const QString& command)
{
    const QString verb = command.section(u' ', 0, 0);
    QWidget* widget = widgetNamed(command.section(u' ', 1, 1));
    if (widget == nullptr) {
        return QStringLiteral("error: unknown widget");
    }
    if (verb == u"focus") {
        activateWindow();
        widget->setFocus(Qt::OtherFocusReason);
        return QStringLiteral("ok");
    }
    if (verb == u"text") {
        return setText(widget, unescaped(command.section(u' ', 2)));
    }
    if (verb == u"value") {
        return QStringLiteral("value ") + escaped(textOf(widget));
    }
    if (verb == u"active") {
        return isActiveWindow() && widget->hasFocus() ? QStringLiteral("active yes")
                                                      : QStringLiteral("active no");
    }
    if (verb == u"select") {
        bool startValid = false;
        bool lengthValid = false;
        const int start = command.section(u' ', 2, 2).toInt(&startValid);
        const int length = command.section(u' ', 3, 3).toInt(&lengthValid);
        if (!startValid || !lengthValid) {
            return QStringLiteral("error: bad range");
        }
        return select(widget, start, length);
    }
    if (verb == u"pastedelay") {
        return delayPaste(widget, command.section(u' ', 2, 2));
    }
    return QStringLiteral("error: unknown command");
}

QWidget* TestWindow::widgetNamed(const QString& name) const
{
    for (QWidget* widget : { static_cast<QWidget*>(lineEdit_), static_cast<QWidget*>(passwordField_),
             static_cast<QWidget*>(editor_), static_cast<QWidget*>(terminal_),
             static_cast<QWidget*>(copyRefusingEditor_) }) {
        if (widget->objectName() == name) {
            return widget;
        }
    }
    return nullptr;
}

QString TestWindow::setText(QWidget* widget, const QString& text)
{
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        line->setText(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        plain->setPlainText(text);
    } else {
        terminal_->setText(text);
    }
    return QStringLiteral("ok");
}

QString TestWindow::textOf(QWidget* widget) const
{
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        return line->text();
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        return plain->toPlainText();
    }
    return terminal_->text();
}

// Offsets and lengths are UTF-16 units, as Qt counts them.
QString TestWindow::select(QWidget* widget, int start, int length)
{
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        line->setSelection(start, length);
        return QStringLiteral("ok");
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        QTextCursor cursor = plain->textCursor();
        cursor.setPosition(start);
        cursor.setPosition(start + length, QTextCursor::KeepAnchor);
        plain->setTextCursor(cursor);
        return QStringLiteral("ok");
    }
    return QStringLiteral("error: the terminal has no selection");
}

QString TestWindow::delayPaste(QWidget* widget, const QString& milliseconds)
{
    bool valid = false;
    const int delay = milliseconds.toInt(&valid);
    if (!valid || delay < 0) {
        return QStringLiteral("error: bad delay");
    }
    if (widget != lineEdit_) {
        return QStringLiteral("error: only the line edit delays its paste");
    }
    if (delayedPaste_ == nullptr) {
        delayedPaste_ = new DelayedPaste(lineEdit_, delay);
    } else {
        delayedPaste_->setDelay(delay);
    }
    return QStringLiteral("ok");
}

} // namespace tessary::testing
