#include "Pages/HistoryCard.h"

#include "Components/CardTitle.h"
#include "Components/KitContainer.h"
#include "Theme/Theme.h"

#include <QVBoxLayout>

namespace tessary {

HistoryCard::HistoryCard(QString title, QWidget* parent)
    : ToyCard(ToyCard::defaultPadding(), static_cast<int>(Theme::s16), parent)
    , title_(new CardTitle(std::move(title)))
{
    auto* body = new KitContainer;
    body_ = new QVBoxLayout(body);
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(0);
    body_->addWidget(title_);
    body_->addSpacing(static_cast<int>(Theme::s8));
    addContent(body);
}

void HistoryCard::addBody(QWidget* widget)
{
    body_->addWidget(widget);
}

void HistoryCard::addNote(QWidget* note)
{
    body_->addSpacing(static_cast<int>(Theme::s24));
    body_->addWidget(note);
    body_->addSpacing(static_cast<int>(Theme::s24));
}

} // namespace tessary
