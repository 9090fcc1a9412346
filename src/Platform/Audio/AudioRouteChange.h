#pragma once

namespace tessary::platform {

// What changed in the set of capture devices: the default input, or the list of devices.
enum class AudioRouteChange { defaultInput, deviceList };

} // namespace tessary::platform
