#pragma once

#include <QColor>
#include <QWidget>

namespace tessary {

// The thin linear progress bar of a download row: a pale track filled from the leading edge in the accent
// colour by the fraction (clamped to 0…1), without motion of its own.
class LaunchDownloadBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 6;

    explicit LaunchDownloadBar(QWidget* parent = nullptr);

    double fraction() const { return fraction_; }
    void setFraction(double fraction);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double fraction_ = 0;
};

} // namespace tessary
