#pragma once

#include <QWidget>

namespace tessary {

class FrameTicker;
class KitText;
class MiniSpinner;

// The tag of a model being made active: a mini spinner and "Warming up…" on the quiet capsule, always at
// its ideal size.
class WarmingTag : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* text = "Warming up\u2026";

    explicit WarmingTag(FrameTicker& ticker, QWidget* parent = nullptr);

    const KitText& label() const { return *label_; }
    const MiniSpinner& spinner() const { return *spinner_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MiniSpinner* spinner_;
    KitText* label_;
};

} // namespace tessary
