#include "Audio/AudioLevelProvider.h"

namespace tessary {

AudioLevelProvider::~AudioLevelProvider() = default;

} // namespace tessary
