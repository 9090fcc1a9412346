#include "Pages/AdvancedPages.h"

#include "Components/PageFactory.h"
#include "Foundation/Logger.h"
#include "Pages/AdvancedView.h"

#include <QDesktopServices>

namespace tessary {

void AdvancedPages::install(PageFactory& pages, AdvancedPageServices services)
{
    pages.setBuilder(Pane::advanced, [services](const PageInputs& inputs) {
        return std::make_unique<AdvancedView>(inputs.ticker, inputs.state, services);
    });
}

AdvancedPageServices::FolderOpener AdvancedPages::desktopFolderOpener()
{
    return [](const QUrl& folder) {
        if (!QDesktopServices::openUrl(folder)) {
            static const Logger log("wordmere", "advanced");
            log.notice("advanced: the desktop did not open folder={}", folder.toLocalFile().toStdString());
        }
    };
}

} // namespace tessary
