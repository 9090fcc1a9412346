#pragma once

#include <QWidget>

namespace tessary {

// A 2-pixel capsule rule in the line colour that takes all the width offered.
class RuleLine : public QWidget {
    Q_OBJECT

public:
    static constexpr int thickness = 2;

    explicit RuleLine(QWidget* parent = nullptr);

    QSize sizeHint() const override { return { 0, thickness }; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tessary
