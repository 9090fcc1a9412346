#include "Components/PageFactory.h"

#include "Components/KitContainer.h"
#include "Components/PaneHeader.h"

#include <QVBoxLayout>

namespace tessary {

void PageFactory::setBuilder(Pane pane, Builder builder)
{
    builders_[pane] = std::move(builder);
}

std::unique_ptr<QWidget> PageFactory::build(Pane pane, const PageInputs& inputs) const
{
    auto found = builders_.find(pane);
    std::unique_ptr<QWidget> page
        = found != builders_.end() ? found->second(inputs) : placeholder(pane, inputs);
    if (takesMinimumHeight(pane)) {
        page->setMinimumHeight(static_cast<int>(inputs.minimumHeight));
    }
    return page;
}

std::unique_ptr<QWidget> PageFactory::placeholder(Pane pane, const PageInputs& inputs)
{
    auto page = std::make_unique<KitContainer>();
    auto* layout = new QVBoxLayout(page.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto name = title(pane);
    layout->addWidget(new PaneHeader(
        inputs.state, QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())), QString()));
    layout->addStretch(1);
    return page;
}

} // namespace tessary
