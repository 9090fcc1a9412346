#pragma once

#include "Components/RowActionChrome.h"

namespace tessary {

class WMIcon;

// The clean/raw flip of a dictation row and of the transcript view: an icon and a short label on the row
// chrome, filled yellow while the raw side is shown; fill and hover change linearly over 0.12 seconds.
class RawFlipButton final : public RowActionChrome {
    Q_OBJECT

public:
    struct Look {
        bool showingRaw = false;
        QString label;
        const WMIcon* icon = nullptr;
        QString help;
        // What a screen reader announces in both states; absent gives the label-based text.
        std::optional<QString> voiceOverLabel;
    };

    static constexpr double iconSize = 11;
    static constexpr double spacing = 4;

    RawFlipButton(FrameTicker& ticker, Look look, std::function<void()> action, QWidget* parent = nullptr);

    // Takes the owner's current state, labels and icon.
    void setLook(Look look);
    const Look& look() const { return look_; }

    // The button's width for a look, without building it.
    static int widthFor(const Look& look);
    // "Show the cleaned-up text" while showing raw, else "Show the <label> version", unless overridden.
    static QString accessibilityLabel(const Look& look);

protected:
    double labelWidth() const override;
    void paintLabel(QPainter& painter, const QRectF& plaque, const QColor& color) const override;

private:
    static QFont labelFont();
    void applyLook(Look look, bool animated);
    static double labelWidthFor(const Look& look);

    Look look_;
};

} // namespace tessary
