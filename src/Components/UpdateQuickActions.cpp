#include "Components/UpdateQuickActions.h"

#include "App/AppState.h"
#include "Components/ToyButton.h"
#include "Maker/UpdateController.h"
#include "Theme/Symbol.h"

#include <QHBoxLayout>

namespace tessary {

UpdateQuickActions::UpdateQuickActions(
    FrameTicker& ticker, AppState& state, UpdateController& updates, QWidget* parent)
    : KitContainer(parent)
    , state_(state)
    , updates_(updates)
    , install_(new ToyButton(ticker, QStringLiteral("Install update"), ToyButtonKind::primary))
    , model_(new ToyButton(ticker, QStringLiteral("Download new model"), ToyButtonKind::primary))
{
    install_->setObjectName(QStringLiteral("updates.quickApp"));
    install_->setSymbol(Symbol::named("arrow.clockwise"));
    install_->setToolTip(QStringLiteral("Install the prepared app update and relaunch Tessary"));
    model_->setObjectName(QStringLiteral("updates.quickModel"));
    model_->setSymbol(Symbol::named("arrow.down"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(install_, 0, Qt::AlignVCenter);
    layout->addWidget(model_, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    connect(install_, &QAbstractButton::clicked, this, &UpdateQuickActions::install);
    connect(model_, &QAbstractButton::clicked, this, [this] { state_.setPane(Pane::models); });
    connect(&updates_, &UpdateController::appUpdateReadyChanged, this, &UpdateQuickActions::refresh);
    connect(&updates_, &UpdateController::showsModelUpdateChanged, this, &UpdateQuickActions::refresh);
    refresh();
}

void UpdateQuickActions::refresh()
{
    install_->setVisible(updates_.appUpdateReady() || updates_.previewAppReady());
    model_->setVisible(updates_.showsModelUpdate());
    updateGeometry();
}

void UpdateQuickActions::install()
{
    if (updates_.previewAppReady() && !updates_.appUpdateReady()) {
        state_.showToast("Preview only — your review build stays installed.");
        return;
    }
    if (const auto& installNow = updates_.immediateAppInstall()) {
        installNow();
        return;
    }
    state_.showToast("The app update is not ready yet.");
}

} // namespace tessary
