#pragma once

#include <QWidget>

namespace tessary {

// A small green capsule marking the active item. No shadow; keeps its ideal size.
class ActiveTag : public QWidget {
    Q_OBJECT

public:
    explicit ActiveTag(QString text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

} // namespace tessary
