#pragma once

#include "Maker/AppUpdater.h"

namespace tessary {

// Records what the controller asks of it; a test plays the delegate reports through `delegate()`.
class FakeAppUpdater final : public AppUpdater {
public:
    void setDelegate(Delegate* delegate) override { delegate_ = delegate; }
    void start() override { ++starts; }

    bool automaticallyChecksForUpdates() const override { return automaticChecks; }
    void setAutomaticallyChecksForUpdates(bool on) override { automaticChecks = on; }
    bool automaticallyDownloadsUpdates() const override { return automaticDownloads; }
    void setAutomaticallyDownloadsUpdates(bool on) override { automaticDownloads = on; }
    bool offersAutomaticDownloads() const override { return downloadsOffered; }

    void checkForUpdates() override { ++userChecks; }

    Delegate* delegate() const { return delegate_; }

    int starts = 0;
    int userChecks = 0;
    bool automaticChecks = false;
    bool automaticDownloads = false;
    bool downloadsOffered = true;

private:
    Delegate* delegate_ = nullptr;
};

} // namespace tessary
