#include "Pages/AppStylesView.h"

#include "App/AppState.h"
#include "App/EngineActions.h"
#include "Components/Binding.h"
#include "Components/KitAnimated.h"
#include "Components/PaneHeader.h"
#include "Components/SettingsRow.h"
#include "Components/ToyButton.h"
#include "Components/ToyCard.h"
#include "Components/WMToggle.h"
#include "Pages/CategoryStyleCard.h"
#include "Pages/StyleFadeSlot.h"
#include "Pages/StyleOverrideBanner.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"

#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>

#include <array>
#include <string_view>

namespace tessary {

namespace {

constexpr std::array<AppCategory, 4> appStylesCategories { AppCategory::messaging, AppCategory::mail,
    AppCategory::docs, AppCategory::social };

// The category cards' holder. It paints the cards' shadows itself, so dimming it dims them too.
class AppStylesCardStack : public KitContainer {
protected:
    bool paintsOwnBackground() const override { return true; }
};

const Animation& appStylesDimming()
{
    static const Animation curve = Animation::timingCurve(0.34, 1.56, 0.64, 1, 0.15);
    return curve;
}

// How clearing the override takes its card away.
const Animation& appStylesResetting()
{
    static const Animation curve = Animation::timingCurve(0.34, 1.56, 0.64, 1, 0.18);
    return curve;
}

QMargins appStylesCardPadding()
{
    using M = Theme::Metrics;
    return { static_cast<int>(M::cardPadH), static_cast<int>(M::cardPadV), static_cast<int>(M::cardPadH),
        static_cast<int>(M::cardPadV) };
}

} // namespace

AppStylesView::AppStylesView(FrameTicker& ticker, AppState& state, QWidget* parent)
    : KitContainer(parent)
    , ticker_(ticker)
    , state_(state)
    , column_(new QVBoxLayout(this))
    , overrideSlot_(new StyleFadeSlot(ticker, 0))
    , cardStack_(new AppStylesCardStack)
    , dimming_(new QGraphicsOpacityEffect(cardStack_))
    , opacity_(ticker, 1)
{
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    switch_ = new WMToggle(ticker,
        Binding<bool>::of(&state_, &AppState::byAppStylesEnabled, &AppState::setByAppStylesEnabled,
            &AppState::byAppStylesEnabledChanged));
    auto* switchCard = new ToyCard(appStylesCardPadding(), static_cast<int>(Theme::s16));
    switchCard->addContent(new SettingsRow(state_, QStringLiteral("Per-app styles"),
        QStringLiteral("Off = every app uses your default style"), true, switch_));
    column_->addWidget(overrideSlot_);
    column_->addWidget(switchCard);
    auto* stack = new QVBoxLayout(cardStack_);
    stack->setContentsMargins(
        0, 0, static_cast<int>(Theme::Metrics::btnShadow), static_cast<int>(Theme::Metrics::btnShadow));
    stack->setSpacing(static_cast<int>(Theme::s12));
    for (AppCategory category : appStylesCategories) {
        auto* card = new CategoryStyleCard(ticker, state_, category, WritingStyle::general,
            [this, category](WritingStyle style) { select(category, style); },
            { WritingStyle::general, WritingStyle::casual, WritingStyle::formal });
        cards_.push_back(card);
        stack->addWidget(card);
    }
    cardStack_->setGraphicsEffect(dimming_);
    column_->addWidget(cardStack_);
    column_->addStretch(1);
    KitAnimated::repaintOnFrames(ticker, this, [this] { dimming_->setOpacity(opacity_.value()); });
    connect(&state_, &AppState::defaultStyleChanged, this, &AppStylesView::showHeader);
    connect(&state_, &AppState::activeStyleOverrideChanged, this, &AppStylesView::showOverride);
    connect(&state_, &AppState::categoryStylesChanged, this, &AppStylesView::showSelections);
    connect(&state_, &AppState::byAppStylesEnabledChanged, this, &AppStylesView::showActivity);
    showHeader();
    showOverride();
    showSelections();
    opacity_.set(cardsActive() ? 1 : dimmedOpacity);
    dimming_->setOpacity(opacity_.value());
}

QString AppStylesView::subtitle(WritingStyle defaultStyle)
{
    std::string_view name = rawValue(defaultStyle);
    return QStringLiteral("Give an app category its own style. Everything else uses your default (")
        + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) + QStringLiteral(").");
}

bool AppStylesView::cardsActive() const
{
    return state_.byAppStylesEnabled() && !state_.activeStyleOverride();
}

void AppStylesView::select(AppCategory category, WritingStyle style)
{
    std::map<AppCategory, WritingStyle> styles = state_.categoryStyles();
    styles[category] = style;
    state_.setCategoryStyles(std::move(styles));
    state_.persist();
    state_.actions().setCategoryStyle(category, style);
}

const ToyCard* AppStylesView::overrideCard() const
{
    return overrideSlot_->isPresented() ? overrideCard_ : nullptr;
}

void AppStylesView::resetOverride()
{
    resetting_ = true;
    state_.setActiveStyleOverride(std::nullopt);
    resetting_ = false;
    state_.showToast("Writing style: Automatic");
}

void AppStylesView::showHeader()
{
    // The header's texts are fixed when it is made, so a new default style makes a new header.
    delete header_;
    header_ = new PaneHeader(state_, QStringLiteral("By app"), subtitle(state_.defaultStyle()));
    column_->insertWidget(0, header_);
}

void AppStylesView::showOverride()
{
    std::optional<WritingStyle> override = state_.activeStyleOverride();
    // A reset fades the card out as it was; any other change shows the new state at once.
    overrideSlot_->present(override.has_value(), resetting_ ? &appStylesResetting() : nullptr);
    if (override) {
        auto* reset = new ToyButton(ticker_, QStringLiteral("Reset"), ToyButtonKind::lite);
        connect(reset, &ToyButton::clicked, this, &AppStylesView::resetOverride);
        overrideCard_ = new ToyCard(appStylesCardPadding(), static_cast<int>(Theme::s16));
        overrideCard_->addContent(new SettingsRow(state_, StyleOverrideBanner::title(*override),
            QStringLiteral("Per-app styles are ignored until you reset it. Reset on the Style pane."), true,
            reset));
        overrideSlot_->setContent(overrideCard_);
    }
    showActivity();
}

void AppStylesView::showSelections()
{
    const std::map<AppCategory, WritingStyle>& styles = state_.categoryStyles();
    for (CategoryStyleCard* card : cards_) {
        auto found = styles.find(card->category());
        card->setSelection(found == styles.end() ? WritingStyle::general : found->second);
    }
}

void AppStylesView::showActivity()
{
    bool active = cardsActive();
    cardStack_->setEnabled(active);
    double target = active ? 1 : dimmedOpacity;
    if (opacity_.target() != target) {
        opacity_.animateTo(target, appStylesDimming());
    }
}

} // namespace tessary
