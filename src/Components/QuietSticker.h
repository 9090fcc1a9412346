#pragma once

#include <QString>
#include <QWidget>

namespace tessary {

class KitText;

// A small muted text on the quiet capsule, always as wide as its text: it never wraps or elides.
class QuietSticker : public QWidget {
    Q_OBJECT

public:
    explicit QuietSticker(QString text, QWidget* parent = nullptr);

    const KitText& label() const { return *label_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KitText* label_;
};

} // namespace tessary
