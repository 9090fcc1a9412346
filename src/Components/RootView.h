#pragma once

#include "Components/KitContainer.h"
#include "Theme/AnimatedValue.h"

#include <QPointer>
#include <QRectF>

class QScrollArea;

namespace tessary {

class AppState;
class Clock;
class ConfirmDialogView;
class FrameTicker;
class MoreMenuLayer;
class PageFactory;
class PaintOverlay;
class Sidebar;
class ToastView;
class TopBezel;
class UpdateController;

// The whole content of the main window: the top strip, the sidebar and the page column with the current
// page, centred and at most 780 pixels wide in a scroll view. Over them it shows, in this order, the toast,
// the pop-up menu and the confirmation dialog that the application state asks for. Its own coordinates are
// the window's ("wmwindow"): every menu anchor is measured in them.
class RootView : public KitContainer {
    Q_OBJECT

public:
    static constexpr double pageColumnMaxWidth = 780;
    static constexpr double frameBorderWidth = 2.5;
    static constexpr double toastBottomGap = 24;

    // How the toast comes and goes: it slides up from below the window's bottom edge while it fades in, and
    // back down while it fades out, along the toast's curve (0.34, 1.56, 0.64, 1) over 0.3 s.
    static const Animation& toastAnimation();

    RootView(FrameTicker& ticker, AppState& state, UpdateController& updates, Clock& clock,
        const PageFactory& pages, QWidget* parent = nullptr);
    ~RootView() override;

    // A widget's frame in the coordinates of the root view around it; its own rect when there is none.
    static QRectF windowFrame(const QWidget& widget);

    TopBezel& bezel() const { return *bezel_; }
    Sidebar& sidebar() const { return *sidebar_; }
    QWidget& pageColumn() const { return *column_; }
    QScrollArea& scrollArea() const { return *scroll_; }
    QWidget* page() const;
    // The toast on screen, also while it goes.
    ToastView* toast() const;
    MoreMenuLayer* menuLayer() const;
    ConfirmDialogView* dialog() const;

    // The height given to a page that takes one: the column's visible height less its padding, never below 0.
    double pageMinimumHeight() const;

    // The 2.5-pixel black border with rounded corners; off in full screen.
    void setFramed(bool framed);
    bool isFramed() const { return framed_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool paintsOwnBackground() const override { return true; }
    void paintBackground(QPainter& painter) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class PageHost;
    class ToastLayer;

    void buildColumn();
    void showPage();
    void followToast();
    void followMenu();
    void followConfirm();
    void placeToast();
    void followToastFrame();
    void restack();
    void closeMenuOnScroll();

    FrameTicker& ticker_;
    AppState& state_;
    UpdateController& updates_;
    Clock& clock_;
    const PageFactory& pages_;
    TopBezel* bezel_ = nullptr;
    Sidebar* sidebar_ = nullptr;
    QWidget* column_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    PageHost* host_ = nullptr;
    QPointer<QWidget> page_;
    ToastLayer* toastLayer_ = nullptr;
    QPointer<ToastView> toast_;
    AnimatedValue<double> toastPresence_;
    QPointer<MoreMenuLayer> menuLayer_;
    QPointer<ConfirmDialogView> dialog_;
    PaintOverlay* frame_ = nullptr;
    bool framed_ = true;
};

} // namespace tessary
