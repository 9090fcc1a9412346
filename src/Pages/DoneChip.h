#pragma once

#include <QWidget>

namespace tessary {

// The finished mark of a transcript row: "✓" in the success colour inside a capsule outline, no fill.
class DoneChip final : public QWidget {
    Q_OBJECT

public:
    explicit DoneChip(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tessary
