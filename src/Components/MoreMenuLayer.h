#pragma once

#include "App/MoreMenuRequest.h"
#include "Components/KitContainer.h"

#include <QPointF>

#include <functional>

namespace tessary {

class AppState;
class FrameTicker;
class MoreMenuView;

// The open pop-up menu over the whole main window. The menu hangs 6 pixels below its anchor with its right
// edge on the anchor's, kept 8 pixels inside the window's left, top and bottom edges. A click anywhere
// outside the menu, Escape, a change of page or a wheel turn closes it; the click reaches nothing beneath.
class MoreMenuLayer : public KitContainer {
    Q_OBJECT

public:
    static constexpr double margin = 8;
    static constexpr double anchorGap = 6;

    // Covers `parent` and follows its size.
    MoreMenuLayer(FrameTicker& ticker, AppState& state, MoreMenuRequest request,
        std::function<void()> dismiss, QWidget* parent);

    MoreMenuView& menu() const { return *menu_; }

    // Where the menu's top-left corner goes for an anchor, the layer's height and the menu's height. When
    // the menu is taller than the layer less both margins, the top margin wins.
    static QPointF placement(const QRectF& anchor, double layerHeight, double menuHeight);

protected:
    // Nothing of its own, but the menu's shadow lies on the layer, over whatever the menu covers.
    bool paintsOwnBackground() const override { return true; }
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    MoreMenuRequest request_;
    std::function<void()> dismiss_;
    MoreMenuView* menu_ = nullptr;
};

} // namespace tessary
