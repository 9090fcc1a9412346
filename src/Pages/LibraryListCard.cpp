#include "Pages/LibraryListCard.h"

#include "Components/KitContainer.h"
#include "Components/PaneHeader.h"
#include "Components/ToyCard.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tessary {

LibraryListCard LibraryListCard::build(QVBoxLayout& column, const AppState& state, const QString& title,
    const QString& subtitle, QWidget* empty, QWidget* rows)
{
    using M = Theme::Metrics;
    column.setContentsMargins(0, 0, 0, 0);
    column.setSpacing(0);
    column.addWidget(new PaneHeader(state, title, subtitle));

    auto* card = new ToyCard(ToyCard::defaultPadding(), static_cast<int>(Theme::s16));
    auto* body = new KitContainer;
    auto* stack = new QVBoxLayout(body);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    auto* emptyHolder = new KitContainer;
    auto* emptyPadding = new QVBoxLayout(emptyHolder);
    emptyPadding->setContentsMargins(0, static_cast<int>(M::vrowPadV), 0, static_cast<int>(M::vrowPadV));
    emptyPadding->addWidget(empty);
    stack->addWidget(emptyHolder);
    stack->addWidget(rows);

    auto* addRow = new QHBoxLayout;
    addRow->setContentsMargins(0, static_cast<int>(M::addrowTop), 0, 0);
    addRow->setSpacing(static_cast<int>(M::addrowGap));
    stack->addLayout(addRow);
    card->addContent(body);
    column.addWidget(card);
    column.addStretch(1);
    return { emptyHolder, addRow };
}

} // namespace tessary
