#include "Components/TopBezel.h"

#include "App/WMIcon.h"
#include "Components/IconButton.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"

#include <QHBoxLayout>
#include <QMouseEvent>

namespace tessary {

namespace {

WMIconPath bezelStroke(std::string d)
{
    return WMIconPath { std::move(d), false, 1.7, WMIconPath::Cap::round, WMIconPath::Join::round, {} };
}

} // namespace

const WMIcon& TopBezel::closeIcon()
{
    static const WMIcon icon("window.close", 16, { bezelStroke("M4 4l8 8M12 4l-8 8") });
    return icon;
}

const WMIcon& TopBezel::minimiseIcon()
{
    static const WMIcon icon("window.minimise", 16, { bezelStroke("M3.5 8h9") });
    return icon;
}

const WMIcon& TopBezel::maximiseIcon()
{
    static const WMIcon icon("window.maximise", 16, { bezelStroke(WMIcon::rect(3.5, 3.5, 9, 9, 1.5)) });
    return icon;
}

TopBezel::TopBezel(FrameTicker& ticker, QWidget* parent)
    : WindowDragArea(parent)
    , side_(buttonSide())
    , row_(new QHBoxLayout(this))
{
    setFixedHeight(static_cast<int>(Theme::Metrics::bezelHeight));
    const bool onLeft = side_ == platform::WindowButtonSide::left;
    row_->setContentsMargins(onLeft ? 14 : 16, 0, onLeft ? 16 : 14, 0);
    row_->setSpacing(8);
    close_ = new IconButton(
        ticker, std::nullopt, [this] { window()->close(); }, &closeIcon(), this);
    minimise_ = new IconButton(
        ticker, std::nullopt, [this] { window()->showMinimized(); }, &minimiseIcon(), this);
    maximise_ = new IconButton(
        ticker, std::nullopt, [this] { toggleMaximised(*window()); }, &maximiseIcon(), this);
    close_->setToolTip("Close");
    close_->setAccessibleName("Close");
    minimise_->setToolTip("Minimise");
    minimise_->setAccessibleName("Minimise");
    maximise_->setToolTip("Maximise");
    maximise_->setAccessibleName("Maximise");
    // The stretch stands for the flexible space; the chrome's items go around it.
    if (onLeft) {
        for (IconButton* button : { close_, minimise_, maximise_ }) {
            row_->addWidget(button);
        }
        row_->addSpacing(10);
        row_->addStretch(1);
        return;
    }
    row_->addStretch(1);
    row_->addSpacing(10);
    for (IconButton* button : { minimise_, maximise_, close_ }) {
        row_->addWidget(button);
    }
}

void TopBezel::setButtonSide(platform::WindowButtonSide side)
{
    sharedButtonSide() = side;
}

platform::WindowButtonSide TopBezel::buttonSide()
{
    return sharedButtonSide();
}

platform::WindowButtonSide& TopBezel::sharedButtonSide()
{
    static platform::WindowButtonSide side = platform::WindowButtonSide::right;
    return side;
}

int TopBezel::stretchIndex() const
{
    for (int index = 0; index < row_->count(); ++index) {
        if (row_->itemAt(index)->spacerItem() != nullptr && row_->stretch(index) > 0) {
            return index;
        }
    }
    return row_->count();
}

void TopBezel::setChromeItems(QWidget* leading, QWidget* trailing)
{
    row_->insertWidget(stretchIndex(), leading);
    chromeItems_ = 2;
    if (trailing) {
        trailing->setParent(this);
        row_->insertWidget(stretchIndex() + 1, trailing);
        ++chromeItems_;
    }
}

void TopBezel::toggleMaximised(QWidget& window)
{
    if (window.isMaximized()) {
        window.showNormal();
    } else {
        window.showMaximized();
    }
}

void TopBezel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        toggleMaximised(*window());
        event->accept();
    }
}

} // namespace tessary
