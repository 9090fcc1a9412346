#pragma once

#include <QObject>

#include <functional>

namespace tessary {

// The shared update and notices controller, as the main window reads it: whether an application update is
// prepared (or previewed by a review build), the action that installs it, and whether a model update is
// offered. Lives on the main thread.
class UpdateController final : public QObject {
    Q_OBJECT

public:
    // `previewAppReady` is fixed for the run: a review build that previews an application update.
    explicit UpdateController(bool previewAppReady = false, QObject* parent = nullptr);

    bool appUpdateReady() const { return appUpdateReady_; }
    void setAppUpdateReady(bool ready);
    bool previewAppReady() const { return previewAppReady_; }
    // Installs the prepared update and relaunches; empty until an update is prepared.
    const std::function<void()>& immediateAppInstall() const { return immediateAppInstall_; }
    void setImmediateAppInstall(std::function<void()> install);
    bool showsModelUpdate() const { return showsModelUpdate_; }
    void setShowsModelUpdate(bool shows);

Q_SIGNALS:
    void appUpdateReadyChanged();
    void immediateAppInstallChanged();
    void showsModelUpdateChanged();

private:
    bool appUpdateReady_ = false;
    bool previewAppReady_;
    std::function<void()> immediateAppInstall_;
    bool showsModelUpdate_ = false;
};

} // namespace tessary
