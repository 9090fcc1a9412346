#pragma once

#include <QAbstractButton>

#include <functional>

namespace tessary {

// The square "✕" button of a transcript row, for deleting a transcript or stopping a job: 22 × 22, a muted
// glyph on nothing at rest, an ink glyph on a card square with a line border while hovered. Its help is both
// tooltip and accessible name. Nothing is animated.
class RowDeleteButton final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int side = 22;

    RowDeleteButton(std::function<void()> action, QString help, QWidget* parent = nullptr);

    bool isHovering() const { return hovering_; }
    QSize sizeHint() const override { return { side, side }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool hovering_ = false;
};

} // namespace tessary
