#pragma once

#include "App/WritingStyle.h"
#include "Components/KitContainer.h"

#include <optional>

namespace tessary {

class Animation;
class AppState;
class FrameTicker;
class KitText;
class StyleFadeSlot;
class StyleNotesVignette;
class StyleOffBanner;
class StyleOverrideBanner;
class StyleRail;

// The Style page: one rail of four stops switches cleanup off or picks the default writing style, above it
// a sample note in the style under the knob and a line describing it, and banners while cleanup is off or a
// style override from the tray menu is active.
class StyleView : public KitContainer {
    Q_OBJECT

public:
    StyleView(FrameTicker& ticker, AppState& state, double minimumHeight, QWidget* parent = nullptr);

    // 0 while cleanup is off, else 1 + the default style's position.
    int committedStop() const;
    int shownStop() const { return previewIndex_.value_or(committedStop()); }
    std::optional<int> previewIndex() const { return previewIndex_; }
    static QString description(int stop);

    StyleRail& rail() const { return *rail_; }
    StyleNotesVignette& vignette() const { return *vignette_; }
    const KitText& descriptionText() const { return *description_; }
    StyleOffBanner& offBanner() const { return *offBanner_; }
    StyleOverrideBanner& overrideBanner() const { return *overrideBanner_; }
    // Whether a banner is shown or fading in; false from the start of its fade-out.
    bool showsOffBanner() const;
    bool showsOverrideBanner() const;
    const StyleFadeSlot& offSlot() const { return *offSlot_; }
    const StyleFadeSlot& overrideSlot() const { return *overrideSlot_; }

private:
    static int stopOf(WritingStyle style);
    static QStringList railLabels(const AppState& state);
    WritingStyle shownStyle() const;
    void preview(std::optional<int> stop);
    void select(int stop);
    void resetOverride();
    void showStops();
    void showBanners();

    AppState& state_;
    std::optional<int> previewIndex_;
    StyleNotesVignette* vignette_;
    // The animation of the change the page is making itself, if any.
    const Animation* animating_ = nullptr;
    StyleFadeSlot* offSlot_ = nullptr;
    StyleOffBanner* offBanner_;
    StyleFadeSlot* overrideSlot_ = nullptr;
    StyleOverrideBanner* overrideBanner_;
    KitText* description_;
    StyleRail* rail_;
};

} // namespace tessary
