#pragma once

#include "App/AppCategory.h"
#include "App/WritingStyle.h"
#include "Components/KitContainer.h"
#include "Theme/AnimatedValue.h"

#include <vector>

class QGraphicsOpacityEffect;
class QVBoxLayout;

namespace tessary {

class AppState;
class CategoryStyleCard;
class FrameTicker;
class PaneHeader;
class StyleFadeSlot;
class ToyCard;
class WMToggle;

// The By app page: per-app styles switched on or off, one writing style per application category, the
// default style named in the subtitle, and a card while a style override from the tray menu is active.
class AppStylesView : public KitContainer {
    Q_OBJECT

public:
    static constexpr double dimmedOpacity = 0.45;

    AppStylesView(FrameTicker& ticker, AppState& state, QWidget* parent = nullptr);

    const PaneHeader& header() const { return *header_; }
    static QString subtitle(WritingStyle defaultStyle);
    // None while no override is active.
    const ToyCard* overrideCard() const;
    // The override card's place above the switch; its card fades out when Reset clears the override.
    const StyleFadeSlot& overrideSlot() const { return *overrideSlot_; }
    WMToggle& perAppSwitch() const { return *switch_; }
    const std::vector<CategoryStyleCard*>& cards() const { return cards_; }
    // Whether the category cards take input: per-app styles on and no override.
    bool cardsActive() const;
    // The category cards' opacity now.
    double cardsOpacity() const { return opacity_.value(); }

private:
    void select(AppCategory category, WritingStyle style);
    void resetOverride();
    void showHeader();
    void showOverride();
    void showSelections();
    void showActivity();

    FrameTicker& ticker_;
    AppState& state_;
    QVBoxLayout* column_;
    PaneHeader* header_ = nullptr;
    StyleFadeSlot* overrideSlot_;
    ToyCard* overrideCard_ = nullptr;
    bool resetting_ = false;
    WMToggle* switch_;
    QWidget* cardStack_;
    QGraphicsOpacityEffect* dimming_;
    std::vector<CategoryStyleCard*> cards_;
    AnimatedValue<double> opacity_;
};

} // namespace tessary
