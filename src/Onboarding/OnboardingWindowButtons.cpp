#include "Onboarding/OnboardingWindowButtons.h"

#include "App/WMIcon.h"
#include "App/WMIconPath.h"
#include "Components/IconButton.h"
#include "Components/TopBezel.h"

#include <QHBoxLayout>

#include <string>
#include <utility>

namespace tessary {

namespace {

WMIconPath windowButtonStroke(std::string d)
{
    return WMIconPath { std::move(d), false, 1.7, WMIconPath::Cap::round, WMIconPath::Join::round, {} };
}

const WMIcon& windowCloseIcon()
{
    static const WMIcon icon("setup.close", 16, { windowButtonStroke("M4 4l8 8M12 4l-8 8") });
    return icon;
}

const WMIcon& windowMinimiseIcon()
{
    static const WMIcon icon("setup.minimise", 16, { windowButtonStroke("M3.5 8h9") });
    return icon;
}

const WMIcon& windowZoomIcon()
{
    static const WMIcon icon("setup.zoom", 16, { windowButtonStroke(WMIcon::rect(3.5, 3.5, 9, 9, 1.5)) });
    return icon;
}

} // namespace

OnboardingWindowButtons::OnboardingWindowButtons(FrameTicker& ticker, QWidget* parent)
    : KitContainer(parent)
{
    close_ = new IconButton(
        ticker, std::nullopt, [this] { window()->close(); }, &windowCloseIcon(), this);
    minimise_ = new IconButton(
        ticker, std::nullopt, [this] { window()->showMinimized(); }, &windowMinimiseIcon(), this);
    zoom_ = new IconButton(
        ticker, std::nullopt, [this] { TopBezel::toggleMaximised(*window()); }, &windowZoomIcon(), this);
    close_->setToolTip("Close");
    close_->setAccessibleName("Close");
    minimise_->setToolTip("Minimise");
    minimise_->setAccessibleName("Minimise");
    zoom_->setToolTip("Zoom");
    zoom_->setAccessibleName("Zoom");
    auto* row = new QHBoxLayout(this);
    // Room for the plaques, which reach a little beyond the buttons.
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(8);
    for (IconButton* button : { minimise_, zoom_, close_ }) {
        row->addWidget(button);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    adjustSize();
}

} // namespace tessary
