#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QObject>
#include <QTimer>

namespace tessary::testing {

// Makes a line edit carry out its paste shortcut only a while after the key, as a busy application does:
// it reads the clipboard then, not when the key arrives.
class DelayedPaste final : public QObject {
public:
    DelayedPaste(QLineEdit* field, int delayMilliseconds)
        : QObject(field)
        , field_(field)
        , delayMilliseconds_(delayMilliseconds)
    {
        field->installEventFilter(this);
    }

    void setDelay(int delayMilliseconds) { delayMilliseconds_ = delayMilliseconds; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != field_ || event->type() != QEvent::KeyPress
            || !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
            return false;
        }
        QTimer::singleShot(delayMilliseconds_, field_, &QLineEdit::paste);
        return true;
    }

private:
    QLineEdit* field_;
    int delayMilliseconds_;
};

} // namespace tessary::testing
