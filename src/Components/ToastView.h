#pragma once

#include "Components/KitDecoration.h"

#include <QWidget>

namespace tessary {

// The toast: a short message on an ink plaque with a hard ink shadow. It hugs its text, has no maximum
// width, and takes no interaction.
class ToastView : public QWidget, public KitDecoration {
    Q_OBJECT

public:
    static constexpr double shadowOffset = 4;
    static constexpr double radius = 12;

    explicit ToastView(QString message, QWidget* parent = nullptr);

    const QString& message() const { return message_; }
    void setMessage(QString message);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    void paintDecoration(QPainter& painter) const override;
    QRectF decorationRect() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString message_;
};

} // namespace tessary
