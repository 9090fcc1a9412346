#include "Platform/Overlay/FakeOverlayPanel.h"

namespace tessary::platform {

void FakeOverlayPanel::adopt(QWidget& window)
{
    window_ = &window;
    ++adoptions_;
}

void FakeOverlayPanel::orderFront()
{
    visible_ = true;
    ++ordersFront_;
}

void FakeOverlayPanel::orderOut()
{
    visible_ = false;
    if (hasKeyboardFocus()) {
        focused_.clear();
    }
}

void FakeOverlayPanel::takeKeyboardFocus()
{
    if (hasKeyboardFocus()) {
        return;
    }
    previous_ = focused_;
    focused_ = panelName;
}

void FakeOverlayPanel::releaseKeyboardFocus()
{
    if (hasKeyboardFocus()) {
        focused_ = windows_.count(previous_) != 0 ? previous_ : std::string();
    }
    previous_.clear();
}

void FakeOverlayPanel::focusWindow(const std::string& name)
{
    windows_.insert(name);
    focused_ = name;
}

void FakeOverlayPanel::closeWindow(const std::string& name)
{
    windows_.erase(name);
    if (focused_ == name) {
        focused_.clear();
    }
}

} // namespace tessary::platform
