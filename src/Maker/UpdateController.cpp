#include "Maker/UpdateController.h"

namespace tessary {

UpdateController::UpdateController(bool previewAppReady, QObject* parent)
    : QObject(parent)
    , previewAppReady_(previewAppReady)
{
}

void UpdateController::setAppUpdateReady(bool ready)
{
    appUpdateReady_ = ready;
    Q_EMIT appUpdateReadyChanged();
}

void UpdateController::setImmediateAppInstall(std::function<void()> install)
{
    immediateAppInstall_ = std::move(install);
    Q_EMIT immediateAppInstallChanged();
}

void UpdateController::setShowsModelUpdate(bool shows)
{
    showsModelUpdate_ = shows;
    Q_EMIT showsModelUpdateChanged();
}

} // namespace tessary
