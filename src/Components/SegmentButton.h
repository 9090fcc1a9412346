#pragma once

#include <QAbstractButton>

namespace tessary {

// One segment of a SegControl: a pressable area for keys and accessibility. The control paints it.
class SegmentButton : public QAbstractButton {
    Q_OBJECT

public:
    SegmentButton(const QString& text, QWidget* parent);

    static QFont font();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tessary
