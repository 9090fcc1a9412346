#pragma once

namespace tessary {

// Why the recorder ended a take by itself.
enum class RecorderTerminationReason {
    // A fourth configuration change within one take.
    configurationStorm,
    // The input stayed unusable after the switch to the input-only capture, that capture failed, or a
    // rebuild of the graph failed.
    deviceLost,
    // The take reached the sample cap; it keeps recording (and dropping samples) until stopped.
    maxLength,
};

} // namespace tessary
