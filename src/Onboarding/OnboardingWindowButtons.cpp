#include "Onboarding/OnboardingWindowButtons.h"

#include "App/WMIcon.h"
#include "Components/IconButton.h"
#include "Components/TopBezel.h"

#include <QHBoxLayout>

namespace tessary {

OnboardingWindowButtons::OnboardingWindowButtons(FrameTicker& ticker, QWidget* parent)
    : KitContainer(parent)
{
    close_ = new IconButton(
        ticker, std::nullopt, [this] { window()->close(); }, &TopBezel::closeIcon(), this);
    minimise_ = new IconButton(
        ticker, std::nullopt, [this] { window()->showMinimized(); }, &TopBezel::minimiseIcon(), this);
    zoom_ = new IconButton(
        ticker, std::nullopt, [this] { TopBezel::toggleMaximised(*window()); }, &TopBezel::maximiseIcon(),
        this);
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
