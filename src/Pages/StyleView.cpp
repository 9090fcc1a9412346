#include "Pages/StyleView.h"

#include "App/AppState.h"
#include "App/EngineActions.h"
#include "App/L10n.h"
#include "Components/KitText.h"
#include "Components/PaneHeader.h"
#include "Pages/StyleFadeSlot.h"
#include "Pages/StyleNotesVignette.h"
#include "Pages/StyleOffBanner.h"
#include "Pages/StyleOverrideBanner.h"
#include "Pages/StyleRail.h"
#include "Theme/Animation.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace tessary {

namespace {

constexpr std::array<WritingStyle, 3> styleViewOrder { WritingStyle::general, WritingStyle::casual,
    WritingStyle::formal };

// A see-through holder that leaves `bottom` pixels below its one child.
QWidget* styleViewPadded(QWidget* child, double bottom)
{
    auto* holder = new KitContainer;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, static_cast<int>(bottom));
    layout->setSpacing(0);
    layout->addWidget(child);
    return holder;
}

// How the page's own changes of cleanup and default style move what they show.
const Animation& styleViewSelecting()
{
    static const Animation curve = Animation::timingCurve(0.34, 1.18, 0.64, 1, 0.18);
    return curve;
}

// How clearing the override moves what it shows.
const Animation& styleViewResetting()
{
    static const Animation curve = Animation::timingCurve(0.34, 1.56, 0.64, 1, 0.18);
    return curve;
}

} // namespace

StyleView::StyleView(FrameTicker& ticker, AppState& state, double minimumHeight, QWidget* parent)
    : KitContainer(parent)
    , state_(state)
    , vignette_(new StyleNotesVignette(ticker, shownStyle(), committedStop() == 0))
    , offBanner_(new StyleOffBanner(ticker, [this] { select(stopOf(state_.defaultStyle())); }))
    , overrideBanner_(new StyleOverrideBanner(
          ticker, state.activeStyleOverride().value_or(WritingStyle::general), [this] { resetOverride(); }))
    , description_(new KitText({}, Typography::font(Typography::Family::inter, 11, Typography::regular, 0.2),
          Theme::muted(), KitText::Lines::wrap))
    , rail_(new StyleRail(
          ticker, railLabels(state), committedStop(), [this](std::optional<int> stop) { preview(stop); },
          [this](int stop) { select(stop); }, { 26, 12, 10 }))
{
    setMinimumHeight(static_cast<int>(minimumHeight));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PaneHeader(state_, QStringLiteral("Style"),
        QStringLiteral("Your default writing style, used everywhere unless an app has its own. Your original "
                       "is never lost, undo from History.")));
    // The note's shadow takes the first points of the space below it.
    column->addWidget(styleViewPadded(vignette_, Theme::s16 - StyleNotesVignette::shadowOffset));
    offSlot_ = new StyleFadeSlot(ticker, static_cast<int>(Theme::s12));
    offSlot_->setContent(offBanner_);
    column->addWidget(offSlot_);
    overrideSlot_ = new StyleFadeSlot(ticker, static_cast<int>(Theme::s12));
    overrideSlot_->setContent(overrideBanner_);
    column->addWidget(overrideSlot_);
    column->addWidget(description_);
    column->addStretch(1);
    column->addWidget(styleViewPadded(rail_, Theme::s8));
    connect(&state_, &AppState::polishEnabledChanged, this, &StyleView::showStops);
    connect(&state_, &AppState::defaultStyleChanged, this, &StyleView::showStops);
    connect(&state_, &AppState::activeStyleOverrideChanged, this, &StyleView::showBanners);
    connect(&state_, &AppState::appLanguageChanged, this, [this] { rail_->setLabels(railLabels(state_)); });
    showStops();
}

int StyleView::stopOf(WritingStyle style)
{
    for (std::size_t position = 0; position < styleViewOrder.size(); ++position) {
        if (styleViewOrder[position] == style) {
            return static_cast<int>(position) + 1;
        }
    }
    return 1;
}

int StyleView::committedStop() const
{
    return state_.polishEnabled() ? stopOf(state_.defaultStyle()) : 0;
}

WritingStyle StyleView::shownStyle() const
{
    int stop = shownStop();
    if (stop >= 1 && stop <= static_cast<int>(styleViewOrder.size())) {
        return styleViewOrder[static_cast<std::size_t>(stop - 1)];
    }
    return state_.defaultStyle();
}

QString StyleView::description(int stop)
{
    switch (stop) {
    case 0:
        return QStringLiteral(
            "Nothing is cleaned up: Tessary types exactly what you said, filler words and all.");
    case 1:
        return QStringLiteral("Clean, clear writing. The everyday default.");
    case 2:
        return QStringLiteral("Relaxed and friendly, like a quick message.");
    case 3:
        return QStringLiteral("Polished and professional, fully punctuated.");
    default:
        return {};
    }
}

QStringList StyleView::railLabels(const AppState& state)
{
    QStringList labels;
    for (const char* label : { "Off", "General", "Casual", "Formal" }) {
        labels.append(QString::fromStdString(L10n::t(label, state.appLanguage())));
    }
    return labels;
}

bool StyleView::showsOffBanner() const
{
    return offSlot_->isPresented();
}

bool StyleView::showsOverrideBanner() const
{
    return overrideSlot_->isPresented();
}

void StyleView::preview(std::optional<int> stop)
{
    if (stop == previewIndex_) {
        return;
    }
    previewIndex_ = stop;
    showStops();
}

void StyleView::select(int stop)
{
    const EngineActions& actions = state_.actions();
    if (stop == 0) {
        animating_ = &styleViewSelecting();
        state_.setPolishEnabled(false);
        animating_ = nullptr;
        actions.setPolishEnabled(false);
        return;
    }
    WritingStyle style = styleViewOrder[static_cast<std::size_t>(std::clamp(stop, 1, 3) - 1)];
    animating_ = &styleViewSelecting();
    state_.setPolishEnabled(true);
    state_.setDefaultStyle(style);
    animating_ = nullptr;
    actions.setPolishEnabled(true);
    actions.setDefaultStyle(style);
}

void StyleView::resetOverride()
{
    animating_ = &styleViewResetting();
    state_.setActiveStyleOverride(std::nullopt);
    animating_ = nullptr;
    state_.showToast("Writing style: Automatic");
}

void StyleView::showStops()
{
    int shown = shownStop();
    vignette_->showSample(shownStyle(), shown == 0);
    description_->setText(description(shown));
    if (rail_->index() != committedStop()) {
        rail_->setIndex(committedStop());
    }
    showBanners();
}

void StyleView::showBanners()
{
    offSlot_->present(committedStop() == 0, animating_);
    std::optional<WritingStyle> override = state_.activeStyleOverride();
    if (override) {
        overrideBanner_->setStyle(*override);
    }
    overrideSlot_->present(override.has_value(), animating_);
}

} // namespace tessary
