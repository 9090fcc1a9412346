#include "Components/FramelessWindowButtons.h"

#include "Components/IconButton.h"
#include "Components/TopBezel.h"

#include <QHBoxLayout>

#include <array>

namespace tessary {

namespace {

IconButton* namedWindowButton(IconButton* button, const QString& name)
{
    button->setToolTip(name);
    button->setAccessibleName(name);
    return button;
}

} // namespace

FramelessWindowButtons::FramelessWindowButtons(FrameTicker& ticker, Order order, QWidget* parent)
    : KitContainer(parent)
    , side_(order == Order::closeFirst ? platform::WindowButtonSide::left : platform::WindowButtonSide::right)
{
    close_ = namedWindowButton(
        new IconButton(
            ticker, std::nullopt, [this] { window()->close(); }, &TopBezel::closeIcon(), this),
        QStringLiteral("Close"));
    minimise_ = namedWindowButton(
        new IconButton(
            ticker, std::nullopt, [this] { window()->showMinimized(); }, &TopBezel::minimiseIcon(), this),
        QStringLiteral("Minimise"));
    zoom_ = namedWindowButton(new IconButton(
                                  ticker, std::nullopt, [this] { TopBezel::toggleMaximised(*window()); },
                                  &TopBezel::maximiseIcon(), this),
        QStringLiteral("Zoom"));
    auto* row = new QHBoxLayout(this);
    // Room for the plaques, which reach a little beyond the buttons.
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(8);
    auto buttons = order == Order::closeFirst ? std::array { close_, minimise_, zoom_ }
                                              : std::array { minimise_, zoom_, close_ };
    for (IconButton* button : buttons) {
        row->addWidget(button);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    adjustSize();
}

FramelessWindowButtons::FramelessWindowButtons(FrameTicker& ticker, QWidget* parent)
    : FramelessWindowButtons(ticker,
        TopBezel::buttonSide() == platform::WindowButtonSide::left ? Order::closeFirst : Order::closeLast,
        parent)
{
}

void FramelessWindowButtons::placeInCorner(int inset)
{
    const int x
        = side_ == platform::WindowButtonSide::left ? inset : parentWidget()->width() - inset - width();
    move(x, inset);
}

} // namespace tessary
