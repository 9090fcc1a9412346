#pragma once

#include <QWidget>

class QPainter;

namespace tessary {

// The base of every kit and page container: it paints its kit descendants' decorations (hard shadows, focus
// rings, sinking plaques) behind them, so those take no layout space. A container that paints a background
// of its own (a card, a dialog box) paints the decorations of everything inside it; a see-through one (a
// settings row, a layout holder) leaves them to the container around it, so a shadow that reaches beyond the
// row is not cut at the row's edge.
class KitContainer : public QWidget {
    Q_OBJECT

public:
    explicit KitContainer(QWidget* parent = nullptr);

    // The container that paints the decoration of `control`: the nearest one around it that paints its own
    // background, or the outermost one.
    static KitContainer* decorationOwner(const QWidget& control);

protected:
    void paintEvent(QPaintEvent* event) override;
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Whether the container draws a background of its own, over which the decorations inside it must lie.
    virtual bool paintsOwnBackground() const { return false; }
    // What the container draws under the decorations; nothing by default.
    virtual void paintBackground(QPainter& painter);
    void paintChildDecorations(QPainter& painter);

private:
    bool ownsDecorations() const;
    void paintDecorationsWithin(QPainter& painter, const QWidget& parent, QPoint offset) const;
};

} // namespace tessary
