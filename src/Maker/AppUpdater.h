#pragma once

#include <functional>
#include <string>

namespace tessary {

// The application-update machinery as the update controller drives it: it starts, keeps two automatic
// settings, runs a check the user asked for, and tells its delegate what came of each check.
class AppUpdater {
public:
    // The user's answer about an offered update.
    enum class Choice { install, dismiss, skip };

    // What a check found. Reports arrive on the main thread.
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void didFindValidUpdate() = 0;
        virtual void didNotFindUpdate() = 0;
        virtual void userDidMakeChoice(Choice choice) = 0;
        virtual void didAbortWithError() = 0;
        // The update is prepared: it installs on quit, or at once through `installNow`. True when the
        // application takes over its installation.
        virtual bool willInstallUpdateOnQuit(const std::string& version, std::function<void()> installNow)
            = 0;
    };

    virtual ~AppUpdater() = default;

    // Set before start; the delegate outlives the updater's checks.
    virtual void setDelegate(Delegate* delegate) = 0;
    // Begins the updater's own schedule of automatic checks.
    virtual void start() = 0;

    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool on) = 0;
    virtual bool automaticallyDownloadsUpdates() const = 0;
    virtual void setAutomaticallyDownloadsUpdates(bool on) = 0;
    // Whether the updater can download updates by itself at all; without it the automatic-download setting
    // stays off.
    virtual bool offersAutomaticDownloads() const { return true; }

    // A check the user asked for; the updater shows its outcome in its own way.
    virtual void checkForUpdates() = 0;
};

} // namespace tessary
