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
// before the target pastes.
class DeliveryDataProvider {
public:
    DeliveryDataProvider(std::string text, std::int32_t targetProcessID, const Clock& clock);

    // The clipboard's data callback; every counted request overwrites the read time.
    std::string provide(const platform::ClipboardRequestor& requestor);

    const std::string& text() const { return text_; }
    std::optional<Clock::TimePoint> readAt() const { return readAt_; }

private:
    std::string text_;
    std::int32_t targetProcessID_;
    const Clock& clock_;
    std::optional<Clock::TimePoint> readAt_;
};

} // namespace tessary
