#pragma once

namespace tessary::platform {

// Whether the application starts at login: `requiresApproval` means the desktop still has to allow a
// registration; `notFound` covers an entry that cannot be read or starts another program.
enum class LoginItemState { enabled, requiresApproval, notRegistered, notFound };

} // namespace tessary::platform
