#pragma once

#include "Components/KitContainer.h"
#include "Theme/AnimatedValue.h"

class QGraphicsOpacityEffect;
class QVBoxLayout;

namespace tessary {

class Animation;
class FrameTicker;

// The place of a banner or card that comes and goes on the Style and By app pages, with a gap below it.
// A change the page makes itself fades the content in or out by the page's animation; any other change
// shows or hides it at once. The slot paints its content's shadows itself, so they fade with it.
class StyleFadeSlot final : public KitContainer {
    Q_OBJECT

public:
    StyleFadeSlot(FrameTicker& ticker, int bottomGap, QWidget* parent = nullptr);

    // Puts `content` in the slot in place of what it held; null empties it.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }
    // Shows or hides the content, faded by `animation` when one is given.
    void present(bool shown, const Animation* animation = nullptr);
    // Whether the content is shown or fading in; false as soon as it starts fading out.
    bool isPresented() const { return presented_; }
    // The content's opacity now.
    double opacity() const;

protected:
    bool paintsOwnBackground() const override { return true; }

private:
    void follow();

    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
    QGraphicsOpacityEffect* fade_;
    AnimatedValue<double> presence_;
    bool presented_ = true;
};

} // namespace tessary
