#include "Pages/StyleFadeSlot.h"

#include "Components/KitAnimated.h"
#include "Theme/Animation.h"
#include "Theme/FrameTicker.h"

#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>

#include <algorithm>

namespace tessary {

StyleFadeSlot::StyleFadeSlot(FrameTicker& ticker, int bottomGap, QWidget* parent)
    : KitContainer(parent)
    , layout_(new QVBoxLayout(this))
    , fade_(new QGraphicsOpacityEffect(this))
    , presence_(ticker, 1)
{
    layout_->setContentsMargins(0, 0, 0, bottomGap);
    layout_->setSpacing(0);
    // The effect draws through an offscreen picture, so it is on only while the content fades.
    fade_->setEnabled(false);
    setGraphicsEffect(fade_);
    KitAnimated::repaintOnFrames(ticker, this, [this] { follow(); });
}

void StyleFadeSlot::setContent(QWidget* content)
{
    if (content == content_) {
        return;
    }
    delete content_;
    content_ = content;
    if (content_) {
        layout_->addWidget(content_);
    }
}

void StyleFadeSlot::present(bool shown, const Animation* animation)
{
    if (shown == presented_ && (animation || !presence_.isAnimating())) {
        return;
    }
    presented_ = shown;
    if (animation) {
        presence_.animateTo(shown ? 1 : 0, *animation);
    } else {
        presence_.set(shown ? 1 : 0);
    }
    follow();
}

double StyleFadeSlot::opacity() const
{
    return std::clamp(presence_.value(), 0.0, 1.0);
}

void StyleFadeSlot::follow()
{
    bool fading = presence_.isAnimating();
    fade_->setEnabled(fading);
    fade_->setOpacity(opacity());
    setHidden(!presented_ && !fading);
}

} // namespace tessary
