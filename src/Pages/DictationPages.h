#pragma once

#include <functional>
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
    static void install(PageFactory& pages, CaptureEventSource& captureEvents,
        std::function<std::vector<std::string>()> inputDeviceNames);
    static void install(PageFactory& pages, CaptureEventSource& captureEvents,
        std::function<std::vector<std::string>()> inputDeviceNames, KeyCaptureGate& captureGate);
};

} // namespace tessary
