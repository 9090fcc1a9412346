#pragma once

#include <QPlainTextEdit>

namespace tessary {

class ThinScrollBar;

// The copy offer's transcript: read-only, selectable plain text in Inter 13 and ink, without frame or
// background, scrolling with a thin bar of its own while the text overflows.
class CopyOfferTranscript final : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit CopyOfferTranscript(QWidget* parent = nullptr);

    // Shows `text` from its top; the same text again changes nothing.
    void apply(const QString& text);
    ThinScrollBar& scrollBar() const { return *bar_; }

private:
    ThinScrollBar* bar_;
};

} // namespace tessary
