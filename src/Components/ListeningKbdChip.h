#pragma once

#include "Theme/FrameTicker.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace tessary {

// The key chip shown while a key capture listens: the modifiers held so far, or "press a key…", on a
// yellow key cap with an ink outline that pulses (1.0 to 1.12 and back, 0.5 s each way) while it is shown.
class ListeningKbdChip : public QWidget, private FrameTicker::Mover {
    Q_OBJECT

public:
    static constexpr double pulseScale = 1.12;

    explicit ListeningKbdChip(
        FrameTicker& ticker, std::optional<QString> preview = {}, QWidget* parent = nullptr);
    ~ListeningKbdChip() override;

    void setPreview(std::optional<QString> preview);
    QString shownText() const;
    bool pulsing() const { return pulsing_; }
    // The chip's scale now.
    double scale() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool isAnimating() const override { return pulsing_; }
    QSizeF capSize() const;

    FrameTicker& ticker_;
    std::optional<QString> preview_;
    bool pulsing_ = false;
    Clock::TimePoint pulseStart_ {};
};

} // namespace tessary
