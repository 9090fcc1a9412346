#pragma once

#include "Insertion/FocusSnapshot.h"
#include "Insertion/WindowTarget.h"
#include "Platform/Accessibility/AccessibilityElement.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessary {

class InsertionVerifier;

// The target of a dictation: the frontmost application and its focused text control as captured when the
// dictation started. Built once and never refreshed; later checks compare the live state with it. Only
// selection polish changes `requiresExactSelection`, on its own copy.
struct AppContext {
    // −1 when there was no frontmost application.
    std::int32_t processID = -1;
    // The desktop application id; "unknown" when it has none.
    std::string bundleID = "unknown";
    std::string appName = "Unknown";
    // The application ships the Electron runtime (resources/app.asar or electron.asar beside its program).
    bool usesElectronRuntime = false;
    std::optional<FocusSnapshot> focusSnapshot;
    // The focused window, captured only when there is no snapshot.
    std::optional<platform::AccessibilityElement> focusedWindow;
    // The desktop's active window, captured only when the application shows accessibility no focused
    // object at all: text is then delivered to the window.
    std::optional<WindowTarget> windowTarget;
    std::string windowTitle;
    // Delivery must replace exactly the captured selection.
    bool requiresExactSelection = false;

    // Captures the frontmost application now. Never fails: what cannot be read keeps its default.
    static AppContext current(InsertionVerifier& verifier);

    // The target is the application that shows no text fields to accessibility, captured without a snapshot,
    // and the window captured then is still in front with the same title.
    bool isOpaqueCodexTarget(InsertionVerifier& verifier) const;

    // A window target was captured and that window is still the active one, not showing a password prompt.
    bool holdsCapturedWindow(InsertionVerifier& verifier) const;
    // A window target was captured and it, or the window now active, is a password prompt.
    bool windowIsPasswordPrompt(InsertionVerifier& verifier) const;
};

} // namespace tessary
