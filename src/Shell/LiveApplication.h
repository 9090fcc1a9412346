#pragma once

namespace tessary {

namespace platform {
class SingleInstance;
}

// The running application once this process holds the single instance: the stores, the service graph, the
// pill, the main and setup windows and the tray, handed to the launch sequence, then the event loop until
// the quit path ends it. Main thread only; once per process.
namespace LiveApplication {

// Returns the exit code of the event loop. A later start of the application fronts the main window.
int run(platform::SingleInstance& instance);

} // namespace LiveApplication

} // namespace tessary
