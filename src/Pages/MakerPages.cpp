#include "Pages/MakerPages.h"

#include "Components/PageFactory.h"
#include "Pages/ReportBugView.h"
#include "Pages/UpdatesView.h"

namespace tessary {

void MakerPages::install(PageFactory& pages, std::string version)
{
    pages.setBuilder(Pane::updates, [version](const PageInputs& inputs) {
        return std::make_unique<UpdatesView>(inputs.ticker, inputs.state, inputs.updates, version);
    });
    pages.setBuilder(Pane::reportBug, [](const PageInputs& inputs) {
        return std::make_unique<ReportBugView>(inputs.ticker, inputs.state);
    });
}

} // namespace tessary
