#pragma once

#include "App/PillState.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QRegion>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QEvent;

namespace tessary {

namespace platform {
class Appearance;
class OverlayPanel;
class PointerMonitor;
class ScreenLayout;
} // namespace platform

class AnyAudioLevelProvider;
class FrameTicker;
class PanelAnnouncer;
class PillController;
class PillView;

// The one floating panel that hosts the pill's view at the bottom centre of the screen under the pointer.
// It never activates the application, floats above ordinary windows on every workspace, lets clicks through
// everywhere but over the drawn pill, and takes the keyboard focus only while the pill offers a text for
// copying. It follows the controller: it moves to the pointer's screen when the pill wakes, comes forward
// when the pill has something to show, tracks the pointer for the controller's hover and routes Ctrl+C and
// Escape to the copy offer. It sees the controller's changes in a later pass of the main loop than the
// changes themselves. Main thread only.
class PillWindow final : public QObject {
    Q_OBJECT

public:
    static constexpr int panelWidth = 400;
    static constexpr int panelHeight = 400;
    // Between the bottom of the work area and the panel.
    static constexpr int bottomInset = 6;
    // Around the drawn pill, where clicks still reach it.
    static constexpr double hitSlop = 4;
    // How much higher the pill stands in cancel, above its countdown line.
    static constexpr double cancelLift = 6;

    // The desktop the window lives on; everything must outlive the window. The announcer, when given, gets
    // its status element on the panel.
    struct Desktop {
        platform::OverlayPanel& panel;
        platform::PointerMonitor& pointer;
        platform::ScreenLayout& screens;
        platform::Appearance& appearance;
        FrameTicker& ticker;
        PanelAnnouncer* announcer = nullptr;
    };

    // `displayEnabled` answers whether the pill may come forward on its own (the pill setting).
    PillWindow(Desktop desktop, std::function<bool()> displayEnabled, QObject* parent = nullptr);
    ~PillWindow() override;

    // Once, with the controller that lives as long as the window. The panel stays out until show().
    void install(PillController& controller);
    // Places the panel on the pointer's screen, brings it forward and starts tracking the pointer.
    void show();
    // Stops tracking, gives up the focus, returns the pill to rest and takes the panel away.
    void hide();
    // Re-evaluates where clicks reach the panel, and hover.
    void updateInteractivity();

    // The drawn pill with its slop, in screen coordinates; empty before install().
    QRectF pillScreenRect() const;
    static bool isInertAtRest(bool restHidden, PillState state, bool hasNotice);

    QWidget* panelWidget() const { return panelWidget_.get(); }
    PillView* view() const { return view_; }
    bool wasOverPill() const { return wasOverPill_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void position();
    void installMouseMonitors();
    void removeMouseMonitors();
    void setCopyOfferKeyboardFocus(bool active);
    void stateChanged();
    void offerChanged();
    void retireWhenSwitchedOff();
    bool handleKeyPress(QEvent* event);
    // The pill's size as the view draws it for the controller's present values.
    QSizeF pillSize() const;
    QRectF targetBodyInPanel() const;
    void updateDrawnRegion();

    platform::OverlayPanel& panel_;
    platform::PointerMonitor& pointer_;
    platform::ScreenLayout& screens_;
    platform::Appearance& appearance_;
    FrameTicker& ticker_;
    PanelAnnouncer* announcer_;
    std::function<bool()> displayEnabled_;
    PillController* controller_ = nullptr;
    std::unique_ptr<AnyAudioLevelProvider> levels_;
    std::unique_ptr<QWidget> panelWidget_;
    PillView* view_ = nullptr;
    bool offerKeysActive_ = false;
    bool acceptsFocus_ = false;
    bool wasOverPill_ = false;
    PillState lastPillState_ = PillState::micro;
    std::optional<QUuid> presentedCopyOfferID_;
};

} // namespace tessary
