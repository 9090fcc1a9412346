#pragma once

#include "Foundation/Logger.h"
#include "Platform/Accessibility/AccessibilityClient.h"
#include "Platform/Workspace/Workspace.h"

#include <cstdint>
#include <optional>

namespace tessary::platform {

// The workspace of a Wayland session. A compositor tells its clients nothing about other clients' windows,
// so the X11 view (XWayland's windows, where the compositor names the active one) answers first. When it
// names no window, a native Wayland window has the focus, or none has: the application whose accessible
// window is active stands for the frontmost one, with its process and window title but no window id, so
// nothing is ever delivered to a window by id. Says in the log when the compositor names no window. Main
// thread only.
class WaylandWorkspace final : public Workspace {
public:
    // Both must outlive this object.
    WaylandWorkspace(Workspace& x11, AccessibilityClient& accessibility);

    std::optional<RunningApplication> frontmostApplication() override;

private:
    std::optional<RunningApplication> accessibleFrontmost();
    void note(std::optional<std::int32_t> processID);

    Workspace& x11_;
    AccessibilityClient& accessibility_;
    Logger log_ { "wordmere", "insertion" };
    // What the log said last, so that it speaks only when the answer changes: none before the first note.
    std::optional<std::optional<std::int32_t>> noted_;
};

} // namespace tessary::platform
