#include "Pages/ModelsPages.h"

#include "Components/PageFactory.h"
#include "Pages/ModelsView.h"

namespace tessary {

void ModelsPages::install(PageFactory& pages, ModelsPageServices services)
{
    pages.setBuilder(Pane::models, [services](const PageInputs& inputs) {
        return std::make_unique<ModelsView>(inputs.ticker, inputs.state, services);
    });
}

} // namespace tessary
