#include "Insertion/AppContext.h"

#include "Insertion/InsertionVerifier.h"
#include "Insertion/KnownApplications.h"
#include "Insertion/PasswordPromptWindows.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace tessary {

namespace {

// An Electron application ships its code as an asar archive in resources/ beside its program.
bool shipsElectronRuntime(const std::optional<std::filesystem::path>& executable)
{
    if (!executable) {
        return false;
    }
    const std::filesystem::path resources = executable->parent_path() / "resources";
    std::error_code error;
    return std::filesystem::exists(resources / "app.asar", error)
        || std::filesystem::exists(resources / "electron.asar", error);
}

// The active window of `application` asks for a password.
bool isPasswordPromptWindow(const platform::RunningApplication& application)
{
    return PasswordPromptWindows::isPasswordPrompt(
        application.windowInstance, application.windowClass, application.windowTitle.value_or(std::string()));
}

// The focused window's title through accessibility, else the title the window manager shows.
std::string windowTitleOf(InsertionVerifier& verifier, const platform::RunningApplication& application)
{
    std::string title = verifier.focusedWindowTitle(application.processID);
    if (title.empty()) {
        title = application.windowTitle.value_or(std::string());
    }
    return title;
}

} // namespace

AppContext AppContext::current(InsertionVerifier& verifier)
{
    verifier.applyMessagingTimeout();
    AppContext context;
    auto application = verifier.frontmostApplication();
    if (!application) {
        return context;
    }
    context.usesElectronRuntime = shipsElectronRuntime(application->executablePath);
    const std::string bundleID = application->applicationID.value_or("unknown");
    const bool chromium
        = context.usesElectronRuntime || isKnownApplication(KnownApplication::googleChrome, bundleID);
    verifier.enableTextAccessibility(application->processID, chromium);
    context.focusSnapshot = verifier.captureFocusedElement(application->processID);
    context.processID = application->processID;
    context.bundleID = bundleID;
    context.appName = application->name.value_or("Unknown");
    if (!context.focusSnapshot) {
        context.focusedWindow = verifier.focusedWindow(application->processID);
        if (verifier.exposesNoFocus(application->processID)) {
            context.windowTarget = WindowTarget::of(*application);
        }
    }
    context.windowTitle = windowTitleOf(verifier, *application);
    return context;
}

bool AppContext::isOpaqueCodexTarget(InsertionVerifier& verifier) const
{
    if (!isKnownApplication(KnownApplication::codex, bundleID) || focusSnapshot || !focusedWindow
        || processID <= 0) {
        return false;
    }
    auto frontmost = verifier.frontmostApplication();
    if (!frontmost || frontmost->processID != processID
        || !verifier.focusedWindowIsCurrent(focusedWindow, processID)) {
        return false;
    }
    return windowTitle.empty() || windowTitleOf(verifier, *frontmost) == windowTitle;
}

bool AppContext::holdsCapturedWindow(InsertionVerifier& verifier) const
{
    if (!windowTarget) {
        return false;
    }
    const auto frontmost = verifier.frontmostApplication();
    return frontmost && windowTarget->isSameWindow(*frontmost) && !isPasswordPromptWindow(*frontmost);
}

bool AppContext::windowIsPasswordPrompt(InsertionVerifier& verifier) const
{
    if (!windowTarget) {
        return false;
    }
    if (PasswordPromptWindows::isPasswordPrompt(
            windowTarget->instanceName, windowTarget->className, windowTarget->title)) {
        return true;
    }
    const auto frontmost = verifier.frontmostApplication();
    return frontmost && isPasswordPromptWindow(*frontmost);
}

} // namespace tessary
