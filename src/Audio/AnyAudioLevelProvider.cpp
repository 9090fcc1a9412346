#include "Audio/AnyAudioLevelProvider.h"

namespace tessary {

AnyAudioLevelProvider::AnyAudioLevelProvider(AudioLevelProvider& base, QObject* parent)
    : AudioLevelProvider(parent)
    , base_(base)
{
    // Queued, so the mirror follows on the next pass of the main loop; the connection ends with this object.
    connect(
        &base_, &AudioLevelProvider::levelChanged, this,
        [this](float level) {
            level_ = level;
            Q_EMIT levelChanged(level);
        },
        Qt::QueuedConnection);
}

} // namespace tessary
