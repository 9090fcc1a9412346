#pragma once

#include "Audio/AudioSampleSink.h"
#include "Audio/LockedCell.h"
#include "Audio/RecorderTerminationReason.h"
#include "Audio/SampleAccumulator.h"
#include "Foundation/AsyncStream.h"
#include "Platform/Audio/PcmBuffer.h"

#include <memory>
#include <span>

namespace tessary {

// What the live input does with every captured buffer, on the capture graph's thread or the input-only
// capture's delivery thread: while the recording flag is set (held for the whole buffer, so clearing the
// flag waits for a buffer in progress), convert it to 16 kHz mono, store its level, hand the level sink its
// normalised level, and append it to the take, reporting `maxLength` once when the cap is reached.
// Copies share the recorder's cells; the sink is fixed when the tap is made and must outlive it.
class CaptureTap {
public:
    struct Context {
        std::shared_ptr<AtomicBool> recordingFlag;
        std::shared_ptr<AtomicFloat> rms;
        std::shared_ptr<SampleAccumulator> accumulator;
        AsyncStream<RecorderTerminationReason> terminations;
        AudioSampleSink* levelSink = nullptr;
    };

    explicit CaptureTap(Context context);

    void operator()(const platform::PcmBuffer& buffer) const;

    // Root mean square of the chunk, at most 1; 0 for an empty chunk.
    static float rootMeanSquare(std::span<const float> chunk);

private:
    void consume(const platform::PcmBuffer& buffer) const;

    Context context_;
};

} // namespace tessary
