#pragma once

#include <QUrl>

#include <filesystem>
#include <functional>

namespace tessary {

class RecordingStore;
class SettingsStore;

namespace platform {
class NotificationCenter;
}

// What the Advanced page works with besides the state; all of it outlives the page.
struct AdvancedPageServices {
    // Shows a folder in the desktop's file manager.
    using FolderOpener = std::function<void(const QUrl& folder)>;

    // The user-defaults domain, for the notice flag that is not one of the state's settings.
    SettingsStore& defaults;
    RecordingStore& recordings;
    platform::NotificationCenter& notifications;
    // The data folder that holds recordings/.
    std::filesystem::path dataFolder;
    FolderOpener openFolder;
};

} // namespace tessary
