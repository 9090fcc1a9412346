#pragma once

#include <QString>
#include <QWidget>

namespace tessary::testing {

// A read-only, terminal-like text view: lines of text with the caret after the last character.
class TerminalView final : public QWidget {
    Q_OBJECT
public:
    explicit TerminalView(QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

} // namespace tessary::testing
