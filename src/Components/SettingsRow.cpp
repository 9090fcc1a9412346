#include "Components/SettingsRow.h"

#include "App/AppState.h"
#include "Components/KitText.h"
#include "Components/KitTranslation.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"
#include "Theme/Typography.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace tessary {

SettingsRow::SettingsRow(const AppState& state, QString label, std::optional<QString> sub, bool isLast,
    QWidget* control, QWidget* parent)
    : KitContainer(parent)
    , state_(state)
    , label_(std::move(label))
    , sub_(std::move(sub))
    , isLast_(isLast)
    , labelText_(new KitText({}, Typography::font(Typography::Family::inter, 13.5, 600, 0.2), Theme::ink(),
          KitText::Lines::wrap))
    , control_(control)
{
    using M = Theme::Metrics;
    // The label column is centred against the control as one block.
    auto* column = new QWidget;
    auto* texts = new QVBoxLayout(column);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(static_cast<int>(M::srowSubGap));
    texts->addWidget(labelText_);
    if (sub_) {
        subText_
            = new KitText({}, Typography::font(Typography::Family::inter, 11.5, Typography::regular, 0.2),
                Theme::muted(), KitText::Lines::wrap);
        texts->addWidget(subText_);
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, static_cast<int>(M::srowPadV), 0, static_cast<int>(M::srowPadV));
    row->setSpacing(static_cast<int>(M::srowGap));
    row->addWidget(column, 1, Qt::AlignVCenter);
    row->addSpacerItem(new QSpacerItem(static_cast<int>(Theme::s8), 0, QSizePolicy::Expanding));
    row->addWidget(control_, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(&state_, &AppState::appLanguageChanged, this, &SettingsRow::translate);
    translate();
}

void SettingsRow::translate()
{
    labelText_->setText(KitTranslation::of(label_, state_));
    if (subText_) {
        subText_->setText(KitTranslation::of(*sub_, state_));
    }
}

QRectF SettingsRow::dividerRect() const
{
    return { 0, height() - dividerHeight, static_cast<double>(width()), dividerHeight };
}

void SettingsRow::paintBackground(QPainter& painter)
{
    if (hasDivider()) {
        painter.fillRect(dividerRect(), Theme::line());
    }
}

} // namespace tessary
