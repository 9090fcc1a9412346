#pragma once

#include "Foundation/Logger.h"
#include "Platform/GlobalKeys/EvdevKeyDecoder.h"
#include "Platform/Hotkeys/KeyEventSource.h"
#include "Platform/Hotkeys/SocketWatch.h"

#include <memory>
#include <vector>

namespace tessary::platform {

// Observes every key of the keyboards' evdev devices, whichever window has the focus, for Wayland sessions
// where the user may read them (the input group). Reads on the main thread; takes nothing from the focused
// application (the devices are never grabbed). Records that arrived while not listening are dropped when
// listening starts, so a stale press never starts a take. A device that goes away or fails is dropped with
// a log line.
class EvdevKeyEventSource final : public KeyEventSource {
public:
    // Owns `descriptors` (open evdev devices, non-blocking) and closes them when gone.
    EvdevKeyEventSource(std::vector<int> descriptors, EvdevKeyDecoder::Keysyms keysyms);
    ~EvdevKeyEventSource() override;
    EvdevKeyEventSource(const EvdevKeyEventSource&) = delete;
    EvdevKeyEventSource& operator=(const EvdevKeyEventSource&) = delete;

    void startListening(Handler handler) override;
    void stopListening() override;

    // Devices read while listening; one that went away is no longer counted.
    std::size_t listeningDevices() const;

private:
    struct Device {
        int descriptor;
        std::unique_ptr<SocketWatch> watch;
    };

    void read(Device& device);
    static void discardPending(int descriptor);

    std::vector<Device> devices_;
    EvdevKeyDecoder decoder_;
    Logger log_ { "wordmere", "dictation" };
    Handler handler_;
};

} // namespace tessary::platform
