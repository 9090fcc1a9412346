#pragma once

#include "CopyRefusingEditor.h"
#include "DelayedPaste.h"
#include "TerminalView.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QWidget>

namespace tessary::testing {

// The window of the accessibility test application: a line edit, a password field, a multi-line editor,
// a terminal-like view and an editor that ignores the copy shortcut, driven by one-line commands (see
// AccessibilityTestApp.cpp).
class TestWindow final : public QWidget {
    Q_OBJECT
public:
    TestWindow();

    // Runs one command and answers "ok", "value TEXT" or "error: <reason>".
    QString run(const QString& command);

private:
    QWidget* widgetNamed(const QString& name) const;
    QString setText(QWidget* widget, const QString& text);
    QString select(QWidget* widget, int start, int length);
    QString delayPaste(QWidget* widget, const QString& milliseconds);
    QString textOf(QWidget* widget) const;

    QLineEdit* lineEdit_;
    QLineEdit* passwordField_;
    QPlainTextEdit* editor_;
    TerminalView* terminal_;
    CopyRefusingEditor* copyRefusingEditor_;
    DelayedPaste* delayedPaste_ = nullptr;
};

} // namespace tessary::testing
