#include "Feedback/FeedbackWindowButtons.h"

#include "Components/IconButton.h"
#include "Components/TopBezel.h"

#include <QHBoxLayout>

namespace tessary {

namespace {

IconButton* feedbackWindowButton(IconButton* button, const QString& name)
{
    button->setToolTip(name);
    button->setAccessibleName(name);
    return button;
}

} // namespace

FeedbackWindowButtons::FeedbackWindowButtons(FrameTicker& ticker, QWidget* parent)
    : KitContainer(parent)
{
    close_ = feedbackWindowButton(
        new IconButton(
            ticker, std::nullopt, [this] { window()->close(); }, &TopBezel::closeIcon(), this),
        QStringLiteral("Close"));
    minimise_ = feedbackWindowButton(
        new IconButton(
            ticker, std::nullopt, [this] { window()->showMinimized(); }, &TopBezel::minimiseIcon(), this),
        QStringLiteral("Minimise"));
    zoom_ = feedbackWindowButton(new IconButton(
                                     ticker, std::nullopt, [this] { TopBezel::toggleMaximised(*window()); },
                                     &TopBezel::maximiseIcon(), this),
        QStringLiteral("Zoom"));
    auto* row = new QHBoxLayout(this);
    // Room for the plaques, which reach a little beyond the buttons.
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(8);
    for (IconButton* button : { close_, minimise_, zoom_ }) {
        row->addWidget(button);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    adjustSize();
}

} // namespace tessary
