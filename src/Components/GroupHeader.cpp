#include "Components/GroupHeader.h"

#include "Components/DateChip.h"
#include "Components/KitText.h"
#include "Components/RuleLine.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QHBoxLayout>

namespace tessary {

GroupHeader::GroupHeader(QString label, std::optional<QString> count, QWidget* parent)
    : KitContainer(parent)
    , chip_(new DateChip(std::move(label)))
    , rule_(new RuleLine)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, static_cast<int>(Theme::s24), 0, static_cast<int>(Theme::s4));
    layout->setSpacing(static_cast<int>(Theme::s8));
    layout->addWidget(chip_, 0, Qt::AlignVCenter);
    layout->addWidget(rule_, 1, Qt::AlignVCenter);
    if (count) {
        count_ = new KitText(
            *count, Typography::font(Typography::Family::inter, 9, Typography::bold), Theme::muted());
        layout->addWidget(count_, 0, Qt::AlignVCenter);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

} // namespace tessary
