#include "Pages/DictationPages.h"

#include "Components/PageFactory.h"
#include "Dictation/KeyCaptureGate.h"
#include "Pages/DictationView.h"

namespace tessary {

void DictationPages::install(PageFactory& pages, CaptureEventSource& captureEvents,
    std::function<std::vector<std::string>()> inputDeviceNames)
{
    install(pages, captureEvents, std::move(inputDeviceNames), KeyCaptureGate::shared());
}

void DictationPages::install(PageFactory& pages, CaptureEventSource& captureEvents,
    std::function<std::vector<std::string>()> inputDeviceNames, KeyCaptureGate& captureGate)
{
    pages.setBuilder(Pane::dictation,
        [&captureEvents, &captureGate, names = std::move(inputDeviceNames)](const PageInputs& inputs) {
            return std::make_unique<DictationView>(
                inputs.ticker, inputs.state, DictationPageServices { captureEvents, names, captureGate });
        });
}

} // namespace tessary
