#pragma once

#include <QWidget>

namespace tessary {

// A yellow key cap showing a key's name, with a heavier bottom edge. No shadow.
class KbdChip : public QWidget {
    Q_OBJECT

public:
    explicit KbdChip(QString text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

} // namespace tessary
