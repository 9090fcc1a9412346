#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>

namespace tessary {

// A plain text button of the try-it page ("Shortcut not working?", "Clear text", "Skip"): the title alone
// in its font and colour, dimmed while pressed or disabled. It takes no focus and has no shortcut.
class TryItPlainButton final : public QAbstractButton {
    Q_OBJECT

public:
    TryItPlainButton(const QString& title, QFont font, QColor color, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
};

} // namespace tessary
