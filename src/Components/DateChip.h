#pragma once

#include "Components/KitDecoration.h"

#include <QWidget>

namespace tessary {

// A small tinted capsule with a date or day label and a thin capsule-shaped ink shadow. Keeps its ideal size.
class DateChip : public QWidget, public KitDecoration {
    Q_OBJECT

public:
    static constexpr double shadowOffset = 1.5;

    explicit DateChip(QString text, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    void paintDecoration(QPainter& painter) const override;
    QRectF decorationRect() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

} // namespace tessary
