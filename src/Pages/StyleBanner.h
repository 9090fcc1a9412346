#pragma once

#include "Components/KitContainer.h"

#include <functional>

namespace tessary {

class FrameTicker;
class KitText;
class ToyButton;

// The yellow notice of the style page: a bold title over a short explanation, and a button at the trailing
// end. The texts are shown as written.
class StyleBanner : public KitContainer {
    Q_OBJECT

public:
    StyleBanner(FrameTicker& ticker, QString title, QString body, QString button,
        std::function<void()> action, QWidget* parent = nullptr);

    const KitText& titleText() const { return *title_; }
    const KitText& bodyText() const { return *body_; }
    ToyButton& button() const { return *button_; }
    void setTitle(QString title);
    // The banner's frame, without the room for its shadow.
    QRectF bannerRect() const;

protected:
    bool paintsOwnBackground() const override { return true; }
    void paintBackground(QPainter& painter) override;
    void paintEvent(QPaintEvent* event) override;

private:
    KitText* title_;
    KitText* body_;
    ToyButton* button_;
};

} // namespace tessary
