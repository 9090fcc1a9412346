#pragma once

#include "Platform/Audio/AudioFormat.h"
#include "Platform/Audio/PcmBuffer.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tessary {

// The one conversion of PCM of any layout into the working format, 16 kHz mono Float32. It keeps one
// streaming converter per (owner, source format), where an owner names one continuous stream, so that
// consecutive buffers of a stream convert without seams and streams of different owners never share
// state. Process-wide; every function may be called from any thread, the audio threads included.
namespace AudioFormatConverter {

// Names one continuous stream.
struct Owner {
    std::string token;

    bool operator==(const Owner&) const = default;
};

// The microphone, whichever capture path delivers it.
inline const Owner liveInput { "live-input" };
// A fresh owner for one whole-file load: "file-load-" followed by a new UUID.
Owner makeFileLoadOwner();

// 16,000 Hz, one channel, Float32, deinterleaved.
platform::AudioFormat outputFormat();

// The buffer's audio as 16 kHz mono samples; absent when the format cannot be converted, the buffer holds
// no frames, its output would not fit a 32-bit frame count, or the conversion yields nothing yet (the
// converter may hold back the first frames of a stream).
std::optional<std::vector<float>> convertTo16kMono(const platform::PcmBuffer& buffer, const Owner& owner);

// Clears the rate-conversion state of every converter of the owner; they stay cached.
void reset(const Owner& owner);
// Removes every converter of the owner.
void discard(const Owner& owner);

// How many converters the owner has cached (for diagnostics and tests).
std::size_t cachedConverterCount(const Owner& owner);

} // namespace AudioFormatConverter

} // namespace tessary
