#include "Components/PaneHeader.h"

#include "App/AppState.h"
#include "Components/KitText.h"
#include "Components/KitTranslation.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"
#include "Theme/Typography.h"

#include <QVBoxLayout>

namespace tessary {

PaneHeader::PaneHeader(const AppState& state, QString title, QString subtitle, QWidget* parent)
    : QWidget(parent)
    , state_(state)
    , title_(std::move(title))
    , subtitle_(std::move(subtitle))
    , titleText_(new KitText({}, Typography::font(Typography::Family::bricolage, 24, Typography::heavy, 0.8),
          Theme::ink(), KitText::Lines::wrap))
    , subtitleText_(new KitText({}, Typography::font(Typography::Family::inter, 13, Typography::regular, 0.2),
          Theme::muted(), KitText::Lines::wrap))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, static_cast<int>(Theme::Metrics::subBelow));
    layout->setSpacing(static_cast<int>(Theme::Metrics::titleSubGap));
    layout->addWidget(titleText_);
    layout->addWidget(subtitleText_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(&state_, &AppState::appLanguageChanged, this, &PaneHeader::translate);
    translate();
}

void PaneHeader::translate()
{
    titleText_->setText(KitTranslation::of(title_, state_));
    subtitleText_->setText(KitTranslation::of(subtitle_, state_));
}

} // namespace tessary
