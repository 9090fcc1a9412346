#pragma once

#include "Onboarding/LaunchArtifact.h"

#include <QAbstractButton>
#include <QColor>
#include <QString>
#include <QWidget>

namespace tessary {

// One compact download row under the tips card: the model's name, a thin bar, and a status cell that reads
// "Waiting", a percentage or "✓ Ready", or offers "Resume" or, in red, "Retry".
class LaunchTipMiniRow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int rowHeight = 18;
    static constexpr int nameWidth = 96;
    // The status cell's least width; a longer text ("Not available now") widens it into the bar's room.
    static constexpr int statusWidth = 60;
    static constexpr double barHeight = 3;

    struct Status {
        QString text;
        QColor color;
        // The cell is a button that runs the row's resume action.
        bool button = false;
    };

    // First match: failed (Retry); not started, installed or running (✓ Ready, the truncated percentage,
    // or Waiting); otherwise paused (Resume).
    static Status status(const LaunchArtifact& artifact, bool started);

    explicit LaunchTipMiniRow(QWidget* parent = nullptr);

    void present(const LaunchArtifact& artifact, bool started);
    const LaunchArtifact& artifact() const { return artifact_; }
    QAbstractButton* statusCell() const;
    QColor barColor() const;
    double barFraction() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Cell;

    void placeCell();

    LaunchArtifact artifact_;
    Cell* cell_;
};

} // namespace tessary
