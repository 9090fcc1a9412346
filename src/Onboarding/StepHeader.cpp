#include "Onboarding/StepHeader.h"

#include "Onboarding/StepSub.h"
#include "Onboarding/StepTitle.h"
#include "Onboarding/StickerLabel.h"

#include <QVBoxLayout>

namespace tessary {

StepHeader::StepHeader(
    const QString& sticker, const QString& title, std::optional<QString> sub, QWidget* parent)
    : QWidget(parent)
    , title_(new StepTitle(title, titleSize, false, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new StickerLabel(sticker, this), 0, Qt::AlignLeft);
    layout->addSpacing(stickerBelow);
    layout->addWidget(title_);
    layout->addSpacing(titleBelow);
    if (sub) {
        sub_ = new StepSub(*sub, false, this);
        layout->addWidget(sub_);
    }
}

} // namespace tessary
