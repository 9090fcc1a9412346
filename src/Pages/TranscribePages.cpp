#include "Pages/TranscribePages.h"

#include "Components/PageFactory.h"
#include "Pages/TranscribeView.h"

namespace tessary {

void TranscribePages::install(PageFactory& pages, FileChooser& chooser)
{
    pages.setBuilder(Pane::transcribe, TranscribeView::builder(chooser));
}

} // namespace tessary
