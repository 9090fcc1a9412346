#include "Pages/StylePages.h"

#include "Components/PageFactory.h"
#include "Pages/AppStylesView.h"
#include "Pages/StyleView.h"

namespace tessary {

void StylePages::install(PageFactory& pages)
{
    pages.setBuilder(Pane::style, [](const PageInputs& inputs) {
        return std::make_unique<StyleView>(inputs.ticker, inputs.state, inputs.minimumHeight);
    });
    pages.setBuilder(Pane::apps, [](const PageInputs& inputs) {
        return std::make_unique<AppStylesView>(inputs.ticker, inputs.state);
    });
}

} // namespace tessary
