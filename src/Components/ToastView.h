#pragma once

#include "Components/KitDecoration.h"

#include <QWidget>

namespace tessary {

// The toast: a short message on an ink plaque with a hard ink shadow. It hugs its text, has no maximum
// width, and takes no interaction. Its opacity follows its presence while it comes and goes.
class ToastView : public QWidget, public KitDecoration {
    Q_OBJECT

public:
    static constexpr double shadowOffset = 4;
    static constexpr double radius = 12;

    explicit ToastView(QString message, QWidget* parent = nullptr);

    const QString& message() const { return message_; }
    void setMessage(QString message);
    // 0 gone … 1 in place; drawn at that opacity, kept within 0 and 1.
    void setPresence(double presence);
    double opacity() const { return opacity_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    void paintDecoration(QPainter& painter) const override;
    QRectF decorationRect() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString message_;
    double opacity_ = 1;
};

} // namespace tessary
