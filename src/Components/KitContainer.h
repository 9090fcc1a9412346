#pragma once

#include <QWidget>

class QPainter;

namespace tessary {

// The base of every kit and page container: it paints its direct children's decorations (hard shadows, focus
// rings, sinking plaques) behind them, so those take no layout space.
class KitContainer : public QWidget {
    Q_OBJECT

public:
    explicit KitContainer(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // What the container draws under its children's decorations; nothing by default.
    virtual void paintBackground(QPainter& painter);
    void paintChildDecorations(QPainter& painter);
};

} // namespace tessary
