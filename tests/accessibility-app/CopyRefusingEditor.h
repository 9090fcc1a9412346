#pragma once

#include <QKeyEvent>
#include <QKeySequence>
#include <QPlainTextEdit>

namespace tessary::testing {

// A multi-line editor that ignores the copy shortcut, as some applications do: its selection can be read
// over accessibility, but Control-C leaves the clipboard alone.
class CopyRefusingEditor final : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->matches(QKeySequence::Copy)) {
            event->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
};

} // namespace tessary::testing
