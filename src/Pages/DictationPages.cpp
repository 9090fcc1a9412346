#include "Pages/DictationPages.h"

#include "Components/PageFactory.h"
#include "Dictation/KeyCaptureGate.h"
#include "Pages/DictationView.h"

namespace tessary {

void DictationPages::install(PageFactory& pages, CaptureEventSource& captureEvents,
    std::function<std::vector<std::string>()> inputDeviceNames,
    std::function<std::optional<std::string>()> keyObservationNote)
{
    install(pages, captureEvents, std::move(inputDeviceNames), KeyCaptureGate::shared(),
        std::move(keyObservationNote));
}

void DictationPages::install(PageFactory& pages, CaptureEventSource& captureEvents,
    std::function<std::vector<std::string>()> inputDeviceNames, KeyCaptureGate& captureGate,
    std::function<std::optional<std::string>()> keyObservationNote)
{
    pages.setBuilder(Pane::dictation,
        [&captureEvents, &captureGate, names = std::move(inputDeviceNames),
            note = std::move(keyObservationNote)](const PageInputs& inputs) {
            return std::make_unique<DictationView>(inputs.ticker, inputs.state,
                DictationPageServices { captureEvents, names, captureGate, note });
        });
}

} // namespace tessary
