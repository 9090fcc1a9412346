#include "Pages/UpdatesView.h"

#include "App/AppState.h"
#include "Components/Binding.h"
#include "Components/CardNote.h"
#include "Components/CardTitle.h"
#include "Components/KitText.h"
#include "Components/PaneHeader.h"
#include "Components/SettingsRow.h"
#include "Components/ToyButton.h"
#include "Components/ToyCard.h"
#include "Components/WMToggle.h"
#include "Maker/UpdateController.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"
#include "Theme/Typography.h"

#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>

namespace tessary {

namespace {

constexpr double updatesUnavailableOpacity = 0.5;

QMargins updatesCardPadding()
{
    using M = Theme::Metrics;
    return { static_cast<int>(M::cardPadH), static_cast<int>(M::cardPadV), static_cast<int>(M::cardPadH),
        static_cast<int>(M::cardPadV) };
}

bool updatesShowReady(const UpdateController& updates)
{
    return updates.appUpdateReady() || updates.previewAppReady();
}

QString updatesAutomaticSub(const UpdateController& updates)
{
    return updates.automaticAppUpdatesOffered()
        ? QStringLiteral(
            "Prepare updates in the background, then update and relaunch when you\u2019re ready. "
            "Updates also install when you quit.")
        : QStringLiteral(
            "Tessary doesn\u2019t update itself here: new versions come from your package manager "
            "or the download page.");
}

} // namespace

UpdatesView::UpdatesView(
    FrameTicker& ticker, AppState& state, UpdateController& updates, std::string version, QWidget* parent)
    : KitContainer(parent)
    , ticker_(ticker)
    , state_(state)
    , updates_(updates)
    , version_(version.empty() ? QStringLiteral("\u2014") : QString::fromStdString(version))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PaneHeader(state_, QStringLiteral("Updates"), QString::fromUtf8(subtitleText)));

    auto* card = new ToyCard(updatesCardPadding(), static_cast<int>(Theme::s16));
    card_ = static_cast<QVBoxLayout*>(card->layout());
    card->addContent(new CardTitle(QStringLiteral("App")));
    auto* titleGap = new QWidget;
    titleGap->setFixedHeight(static_cast<int>(Theme::Metrics::cardTitleGap));
    card->addContent(titleGap);
    versionRow_ = buildVersionRow();
    card->addContent(versionRow_);

    automaticToggle_ = new WMToggle(ticker_,
        Binding<bool>::of(&updates_, &UpdateController::automaticAppUpdates,
            &UpdateController::setAutomaticAppUpdates, &UpdateController::automaticAppUpdatesChanged));
    if (!updates_.automaticAppUpdatesOffered()) {
        automaticToggle_->setEnabled(false);
        auto* dimmed = new QGraphicsOpacityEffect(automaticToggle_);
        dimmed->setOpacity(updatesUnavailableOpacity);
        automaticToggle_->setGraphicsEffect(dimmed);
    }
    automaticRow_ = new SettingsRow(state_, QStringLiteral("Download app updates automatically"),
        updatesAutomaticSub(updates_), true, automaticToggle_);
    card->addContent(automaticRow_);
    column->addWidget(card);

    if (updates_.previewAppReady()) {
        previewNote_ = new CardNote(QString::fromUtf8(previewNoteText));
        column->addWidget(previewNote_);
    }
    column->addStretch(1);

    connect(&updates_, &UpdateController::appUpdateAvailableChanged, this, &UpdatesView::showStatus);
    connect(&updates_, &UpdateController::appUpdateReadyChanged, this, &UpdatesView::showStatus);
    connect(&updates_, &UpdateController::automaticAppUpdatesChanged, this, &UpdatesView::showStatus);
}

QString UpdatesView::statusText(const UpdateController& updates)
{
    if (updatesShowReady(updates)) {
        return QStringLiteral("Ready to update and relaunch");
    }
    if (updates.appUpdateAvailable()) {
        return updates.automaticAppUpdates() ? QStringLiteral("Preparing in the background\u2026")
                                             : QStringLiteral("New version available");
    }
    return QStringLiteral("Up to date");
}

QString UpdatesView::buttonLabel(const UpdateController& updates)
{
    if (updatesShowReady(updates)) {
        return {};
    }
    return updates.appUpdateAvailable() && !updates.automaticAppUpdates()
        ? QStringLiteral("Download update\u2026")
        : QStringLiteral("Check for updates");
}

SettingsRow* UpdatesView::buildVersionRow()
{
    QWidget* control = nullptr;
    checkButton_ = nullptr;
    if (updatesShowReady(updates_)) {
        control = new KitText(QStringLiteral("Ready"),
            Typography::font(Typography::Family::inter, 12, Typography::bold), Theme::muted());
    } else {
        checkButton_ = new ToyButton(ticker_, buttonLabel(updates_), ToyButtonKind::lite);
        connect(checkButton_, &QAbstractButton::clicked, &updates_, &UpdateController::checkForUpdates);
        control = checkButton_;
    }
    return new SettingsRow(
        state_, QStringLiteral("Tessary ") + version_, statusText(updates_), false, control);
}

// The row is built afresh for the controller's state; the old one goes once the event that changed the
// state (perhaps a click on its own button) has been handled.
void UpdatesView::showStatus()
{
    const int index = card_->indexOf(versionRow_);
    versionRow_->hide();
    card_->removeWidget(versionRow_);
    versionRow_->deleteLater();
    versionRow_ = buildVersionRow();
    card_->insertWidget(index, versionRow_);
}

} // namespace tessary
