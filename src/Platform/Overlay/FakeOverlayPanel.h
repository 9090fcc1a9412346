#pragma once

#include "Platform/Overlay/OverlayPanel.h"

#include <set>
#include <string>

namespace tessary::platform {

// A panel that records what it was asked, with the keyboard focus modelled as the name of the focused
// window ("panel" while the panel holds it).
class FakeOverlayPanel final : public OverlayPanel {
    Q_OBJECT

public:
    static constexpr const char* panelName = "panel";

    using OverlayPanel::OverlayPanel;

    void adopt(QWidget& window) override;
    void orderFront() override;
    void orderOut() override;
    bool isVisible() const override { return visible_; }
    void setFrame(const QRect& frame) override { frame_ = frame; }
    QRect frame() const override { return frame_; }
    void setInputRegion(const QRect& region) override { inputRegion_ = region; }
    bool isTranslucent() const override { return translucent_; }
    void setDrawnRegion(const QRegion& region) override { drawnRegion_ = region; }
    void takeKeyboardFocus() override;
    void releaseKeyboardFocus() override;
    bool hasKeyboardFocus() const override { return focused_ == panelName; }

    QWidget* window() const { return window_; }
    int adoptions() const { return adoptions_; }
    int ordersFront() const { return ordersFront_; }
    const QRect& inputRegion() const { return inputRegion_; }
    const QRegion& drawnRegion() const { return drawnRegion_; }
    void setTranslucent(bool translucent) { translucent_ = translucent; }

    // The desktop's side of the focus: which window holds it, and which windows exist.
    const std::string& focusedWindow() const { return focused_; }
    void focusWindow(const std::string& name);
    void closeWindow(const std::string& name);

private:
    QWidget* window_ = nullptr;
    int adoptions_ = 0;
    int ordersFront_ = 0;
    bool visible_ = false;
    bool translucent_ = true;
    QRect frame_;
    QRect inputRegion_;
    QRegion drawnRegion_;
    std::string focused_;
    std::string previous_;
    std::set<std::string> windows_;
};

} // namespace tessary::platform
