#pragma once

namespace tessary::platform {

// What a start of the application is: the one instance, or a later start that handed over to it.
enum class InstanceRole { primary, secondary };

} // namespace tessary::platform
