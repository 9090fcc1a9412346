#pragma once

namespace tessary::platform {

// Whether the application may record from the microphone. On the Linux desktop there is no per-application
// consent: access is authorised when the sound server accepts the connection and has a capture source,
// `noInput` when it accepts but has none or cannot be reached, and `denied` when it refuses the client.
enum class MicrophoneAuthorization { authorized, notDetermined, denied, restricted, noInput };

} // namespace tessary::platform
