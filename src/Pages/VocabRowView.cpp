#include "Pages/VocabRowView.h"

#include "Components/IconButton.h"
#include "Components/KitText.h"
#include "Pages/LibraryRowDivider.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"
#include "Theme/Typography.h"

#include <QHBoxLayout>
#include <QPainter>

namespace tessary {

VocabRowView::VocabRowView(FrameTicker& ticker, std::function<void()> onDelete, QWidget* parent)
    : KitContainer(parent)
    , word_(new KitText(
          QString(), Typography::font(Typography::Family::inter, 13.5, Typography::bold, 0.2), Theme::ink()))
    , age_(new KitText(QString(), Typography::font(Typography::Family::inter, 11.5, Typography::regular, 0.2),
          Theme::muted()))
    , remove_(new IconButton(ticker, 26, std::move(onDelete), QStringLiteral("\u2715")))
{
    using M = Theme::Metrics;
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, static_cast<int>(M::vrowPadV), 0, static_cast<int>(M::vrowPadV));
    layout->setSpacing(static_cast<int>(M::vrowGap));
    word_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(word_, 1, Qt::AlignVCenter);
    layout->addSpacing(static_cast<int>(Theme::s8));
    layout->addWidget(age_, 0, Qt::AlignVCenter);
    layout->addWidget(remove_, 0, Qt::AlignVCenter);
}

void VocabRowView::setRow(const VocabRow& row, bool isLast, std::chrono::system_clock::time_point now)
{
    word_->setText(QString::fromStdString(row.word));
    age_->setText(QString::fromStdString(row.ageText(now)));
    isLast_ = isLast;
    update();
}

void VocabRowView::paintEvent(QPaintEvent* event)
{
    KitContainer::paintEvent(event);
    if (!isLast_) {
        QPainter painter(this);
        LibraryRowDivider::paint(painter, *this);
    }
}

} // namespace tessary
