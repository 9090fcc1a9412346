#pragma once

#include "Foundation/Clock.h"
#include "Platform/Clipboard/ClipboardRequestor.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessary {

// Serves the pasted text when a requestor asks the clipboard for it and remembers when the target last
// did. Any requestor gets the text, but only a request from a window of the target's own process counts
// as the target's read: a clipboard manager that reads at once must not make the transaction settle
// before the target pastes. Where the clipboard names no reader, reads by unnamed requestors after the
// paste shortcut was posted are timed apart, as the closest there is to the target's read.
class DeliveryDataProvider {
public:
    DeliveryDataProvider(std::string text, std::int32_t targetProcessID, const Clock& clock);

    // The clipboard's data callback; every counted request overwrites the read time.
    std::string provide(const platform::ClipboardRequestor& requestor);

    // From now on reads by unnamed requestors are timed too; called as the paste shortcut is posted, since
    // no read before it answers the paste.
    void timeUnnamedReads() { timingUnnamedReads_ = true; }

    const std::string& text() const { return text_; }
    std::optional<Clock::TimePoint> readAt() const { return readAt_; }
    // The last read by an unnamed requestor since timeUnnamedReads().
    std::optional<Clock::TimePoint> unnamedReadAt() const { return unnamedReadAt_; }

private:
    std::string text_;
    std::int32_t targetProcessID_;
    const Clock& clock_;
    std::optional<Clock::TimePoint> readAt_;
    bool timingUnnamedReads_ = false;
    std::optional<Clock::TimePoint> unnamedReadAt_;
};

} // namespace tessary
