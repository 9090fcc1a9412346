#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPlainTextEdit;

namespace tessary {

// The result area of the try-it page: a card-coloured band 118 points high with a faint underline, an
// editable borderless field that grows from one to four lines above it, and "Listening…" over an empty
// field while a take records (clicks pass through it to the field). It reports the user's edits; the owner
// sets the text.
class TryItOutputRow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int rowHeight = 118;
    static constexpr int sideInset = 18;
    static constexpr int editorBottom = 27;
    static constexpr int underlineBottom = 25;
    static constexpr double underlineHeight = 1.5;
    static constexpr int maximumLines = 4;
    static constexpr const char* listeningText = "Listening\u2026";

    explicit TryItOutputRow(QWidget* parent = nullptr);

    QPlainTextEdit* editor() const { return editor_; }
    QLabel* listening() const { return listening_; }
    // Set only when it differs, so the caret survives a refresh.
    void setText(const QString& text);
    void setEditable(bool editable);
    void setListening(bool shown);
    // The lines the field shows for its text, 1 to 4.
    int shownLines() const;

Q_SIGNALS:
    void textEdited(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QPlainTextEdit* editor_;
    QLabel* listening_;
    bool settingText_ = false;
};

} // namespace tessary
