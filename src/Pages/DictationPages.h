#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessary {

class CaptureEventSource;
class KeyCaptureGate;
class PageFactory;

// Gives the page factory the builder of the Dictation page.
struct DictationPages {
    // `inputDeviceNames` lists the input devices' names on a worker thread; it and `captureEvents` outlive
    // every page built.
    // `keyObservationNote` is the page's line on how the dictation key is observed (none: no line).
    static void install(PageFactory& pages, CaptureEventSource& captureEvents,
        std::function<std::vector<std::string>()> inputDeviceNames,
        std::function<std::optional<std::string>()> keyObservationNote = {});
    static void install(PageFactory& pages, CaptureEventSource& captureEvents,
        std::function<std::vector<std::string>()> inputDeviceNames, KeyCaptureGate& captureGate,
        std::function<std::optional<std::string>()> keyObservationNote = {});
};

} // namespace tessary
