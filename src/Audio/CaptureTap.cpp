#include "Audio/CaptureTap.h"

#include "Audio/AudioFormatConverter.h"
#include "Audio/AudioLevelMeter.h"

#include <algorithm>
#include <cmath>

namespace tessary {

CaptureTap::CaptureTap(Context context)
    : context_(std::move(context))
{
}

void CaptureTap::operator()(const platform::PcmBuffer& buffer) const
{
    context_.recordingFlag->whileLocked([&](bool recording) {
        if (recording) {
            consume(buffer);
        }
    });
}

void CaptureTap::consume(const platform::PcmBuffer& buffer) const
{
    auto chunk = AudioFormatConverter::convertTo16kMono(buffer, AudioFormatConverter::liveInput);
    if (!chunk) {
        return;
    }
    context_.rms->store(rootMeanSquare(*chunk));
    if (context_.levelSink) {
        context_.levelSink->receiveLevel(AudioLevelMeter::normalizedLevel(
            *chunk, AudioLevelMeter::defaultFloorDB, AudioLevelMeter::defaultCeilDB));
    }
    if (context_.accumulator->append(*chunk)) {
        context_.terminations.send(RecorderTerminationReason::maxLength);
    }
}

float CaptureTap::rootMeanSquare(std::span<const float> chunk)
{
    if (chunk.empty()) {
        return 0;
    }
    float sum = 0;
    for (float sample : chunk) {
        sum += sample * sample;
    }
    return std::min(std::sqrt(sum / float(chunk.size())), 1.0f);
}

} // namespace tessary
