#pragma once

#include <memory>
#include <optional>
#include <string>

namespace tessary {

class AppState;
class LiveModelsPageSources;
class MenuBarController;
class OnboardingWindowController;
class SystemServices;
class UpdateController;

namespace platform {
class SingleInstance;
}

// The running application once this process holds the single instance: the stores, the service graph, the
// update controller, the pill, the main and setup windows and the tray, handed to the launch sequence, then
// the event loop until the quit path ends it. Main thread only; once per process.
class LiveApplication {
public:
    // Builds the whole graph over the desktop. The maker's service is at `serviceBaseURL`; none: this
    // build's.
    explicit LiveApplication(
        platform::SingleInstance& instance, std::optional<std::string> serviceBaseURL = std::nullopt);
    ~LiveApplication();
    LiveApplication(const LiveApplication&) = delete;
    LiveApplication& operator=(const LiveApplication&) = delete;

    // The launch sequence: the main window, the keys, the observers, the tray and the first-run flow.
    void launch();

    // Builds, launches and runs the event loop; returns its exit code. A later start of the application
    // fronts the main window.
    static int run(platform::SingleInstance& instance);

    AppState& state();
    SystemServices& services();
    UpdateController& updates();
    LiveModelsPageSources& modelSources();
    MenuBarController& menuBar();
    OnboardingWindowController& setup();

private:
    struct Graph;
    struct Front;

    std::unique_ptr<Graph> graph_;
};

} // namespace tessary
