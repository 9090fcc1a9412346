#include "Gallery/MakerGallery.h"

#include "App/AppState.h"
#include "Components/KitContainer.h"
#include "Components/ToyButton.h"
#include "Data/JSONFileStore.h"
#include "Feedback/FeedbackMessageEditor.h"
#include "Feedback/FeedbackSendButton.h"
#include "Feedback/FeedbackView.h"
#include "Feedback/FeedbackWindow.h"
#include "Feedback/FeedbackWindowController.h"
#include "Foundation/AsyncStream.h"
#include "Foundation/ManualClock.h"
#include "Foundation/MemorySettingsStore.h"
#include "Gallery/Gallery.h"
#include "Gallery/KitGalleryStage.h"
#include "Maker/FakeAppUpdater.h"
#include "Maker/FakeTierDownloads.h"
#include "Maker/UpdateController.h"
#include "Pages/ModelsBugReport.h"
#include "Pages/ReportBugView.h"
#include "Pages/UpdatesView.h"
#include "Platform/Keychain/FakeKeychain.h"
#include "Platform/Keychain/KeychainStore.h"
#include "Platform/Notifications/FakeNotificationCenter.h"
#include "Theme/Theme.h"

#include <QApplication>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tessary {

namespace {

constexpr int makerGalleryPageWidth = 760;

// A page on the window's background, as the main window's page column shows it.
class MakerGalleryPage : public KitContainer {
protected:
    bool paintsOwnBackground() const override { return true; }
    void paintBackground(QPainter& painter) override { painter.fillRect(rect(), Theme::bg()); }
};

void paintMakerPage(QPainter& painter, QSize size, QWidget* view)
{
    MakerGalleryPage page;
    page.resize(size);
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(view);
    page.show();
    layout->activate();
    QApplication::processEvents();
    KitGalleryStage::shared().settle();
    QApplication::processEvents();
    painter.drawPixmap(0, 0, page.grab());
    page.hide();
}

// An update controller over a fake updater, in the state a picture asks for.
class MakerGalleryUpdates {
public:
    struct Status {
        bool automatic = true;
        bool found = false;
        bool prepared = false;
        bool preview = false;
        bool downloadsOffered = true;
    };

    explicit MakerGalleryUpdates(const Status& status)
    {
        build_.TSFastBuild = status.preview;
        if (status.preview) {
            defaults_.set(UpdateController::previewUpdateStateKey, std::string("app"));
        }
        defaults_.set(UpdateController::automaticUpdatesDefaultKey, true);
        updater_.automaticDownloads = status.automatic && status.downloadsOffered;
        updater_.downloadsOffered = status.downloadsOffered;
        controller_ = std::make_unique<UpdateController>(
            UpdateServices { .defaults = defaults_,
                .clock = clock_,
                .updater = updater_,
                .downloads = downloads_,
                .notifications = notifications_,
                .files = files_,
                .build = build_,
                .noticesCache = std::filesystem::path(folder_.path().toStdString()) / "feed.json",
                .fetchRemoteManifest = []() -> Async<RemoteManifest> { throw std::runtime_error("offline"); },
                .fetchNotices = []() -> Async<std::pair<long, std::string>> {
                    co_return std::pair<long, std::string>(404, "");
                },
                .readTierManifest = [] { return std::optional<TierManifest>(); },
                .isDeployed = [](const TierManifest&, const std::string&) { return false; } },
            true);
        QApplication::processEvents();
        if (status.found) {
            updater_.delegate()->didFindValidUpdate();
        }
        if (status.prepared) {
            updater_.delegate()->willInstallUpdateOnQuit("2.5.0", [] {});
        }
        QApplication::processEvents();
    }

    UpdateController& controller() { return *controller_; }

private:
    QTemporaryDir folder_;
    MemorySettingsStore defaults_;
    ManualClock clock_;
    FakeAppUpdater updater_;
    FakeTierDownloads downloads_;
    platform::FakeNotificationCenter notifications_;
    platform::FakeKeychain keychain_;
    platform::KeychainStore keys_ { keychain_, defaults_ };
    JSONFileStore files_ { keys_, { std::filesystem::path(folder_.path().toStdString()) } };
    BuildInfo build_ = BuildInfo::compiled();
    std::unique_ptr<UpdateController> controller_;
};

void addUpdatesShot(Gallery& gallery, std::string name, MakerGalleryUpdates::Status status)
{
    const QSize size(makerGalleryPageWidth, 420);
    gallery.add({ std::move(name), size, [status, size](QPainter& painter) {
                     MakerGalleryUpdates updates(status);
                     KitGalleryStage& stage = KitGalleryStage::shared();
                     paintMakerPage(painter, size,
                         new UpdatesView(stage.ticker(), stage.state(), updates.controller(), "2.4.1"));
                 } });
}

// Feedback reports that wait until the picture has been taken, then fail or succeed as told.
class MakerGallerySender {
public:
    ~MakerGallerySender()
    {
        answers_.finish();
        QApplication::processEvents();
    }

    FeedbackModel::Sender sender()
    {
        return [answers = answers_](std::string, std::string, std::optional<std::string>) -> Async<bool> {
            auto answer = co_await answers.next();
            co_return answer.value_or(false);
        };
    }
    void answer(bool accepted)
    {
        answers_.send(accepted);
        for (int round = 0; round < 5; ++round) {
            QApplication::processEvents();
        }
    }

private:
    AsyncStream<bool> answers_;
};

enum class MakerSend { none, held, accepted, refused };

void typeInto(FeedbackMessageEditor& editor, const QString& text)
{
    editor.editor().insertPlainText(text);
}

void addFeedbackWindowShot(Gallery& gallery, std::string name, QString message, MakerSend send)
{
    // The window at its first size, which is the form's.
    const QSize size(440, 497);
    gallery.add({ std::move(name), size, [message, send, size](QPainter& painter) {
                     KitGalleryStage& stage = KitGalleryStage::shared();
                     ManualClock delay;
                     MakerGallerySender sender;
                     FeedbackWindowController controller(stage.ticker(), delay, sender.sender());
                     controller.show();
                     QApplication::processEvents();
                     FeedbackView& form = *controller.form();
                     typeInto(form.messageEditor(), message);
                     if (send != MakerSend::none) {
                         form.model().setEmail("alex@example.com");
                         form.model().send();
                         QApplication::processEvents();
                     }
                     if (send == MakerSend::accepted || send == MakerSend::refused) {
                         sender.answer(send == MakerSend::accepted);
                     }
                     stage.settle();
                     QApplication::processEvents();
                     FeedbackWindow& window = controller.window();
                     window.resize(size);
                     QApplication::processEvents();
                     painter.drawPixmap(0, 0, window.grab());
                     window.hide();
                 } });
}

// The bug-report draft is the stage's own and outlives the picture: it is emptied again afterwards.
void addReportBugShot(Gallery& gallery, std::string name, std::function<void(ReportBugView&)> arrange)
{
    const QSize size(makerGalleryPageWidth, 470);
    gallery.add({ std::move(name), size, [arrange, size](QPainter& painter) {
                     KitGalleryStage& stage = KitGalleryStage::shared();
                     AppState& state = stage.state();
                     MakerGallerySender sender;
                     state.setFeedbackSender(sender.sender());
                     auto* view = new ReportBugView(stage.ticker(), state);
                     arrange(*view);
                     QApplication::processEvents();
                     if (state.bugReportDraft().phase() == FeedbackModel::Phase::sending) {
                         sender.answer(false);
                     }
                     paintMakerPage(painter, size, view);
                     FeedbackModel& draft = state.bugReportDraft();
                     draft.setMessage({});
                     draft.setEmail({});
                     draft.setKindIndex(1);
                     draft.setPhase(FeedbackModel::Phase::idle);
                     state.setFeedbackSender({});
                 } });
}

} // namespace

void MakerGallery::addItems(Gallery& gallery)
{
    addUpdatesShot(gallery, "updates-page-up-to-date", {});
    addUpdatesShot(gallery, "updates-page-preparing", { .found = true });
    addUpdatesShot(gallery, "updates-page-available", { .automatic = false, .found = true });
    addUpdatesShot(gallery, "updates-page-ready", { .found = true, .prepared = true });
    addUpdatesShot(gallery, "updates-page-preview", { .preview = true });
    addUpdatesShot(gallery, "updates-page-linux-updater", { .automatic = false, .downloadsOffered = false });

    addFeedbackWindowShot(gallery, "feedback-window-idle", {}, MakerSend::none);
    addFeedbackWindowShot(gallery, "feedback-window-typed",
        QStringLiteral("The pill stays on screen after I switch workspaces."), MakerSend::none);
    addFeedbackWindowShot(gallery, "feedback-window-sending",
        QStringLiteral("The pill stays on screen after I switch workspaces."), MakerSend::held);
    addFeedbackWindowShot(gallery, "feedback-window-sent",
        QStringLiteral("The pill stays on screen after I switch workspaces."), MakerSend::accepted);
    addFeedbackWindowShot(gallery, "feedback-window-failed",
        QStringLiteral("The pill stays on screen after I switch workspaces."), MakerSend::refused);

    addReportBugShot(gallery, "report-bug-page", [](ReportBugView&) {});
    addReportBugShot(gallery, "report-bug-page-prefilled", [](ReportBugView&) {
        AppState& state = KitGalleryStage::shared().state();
        ModelsBugReport::file(state, ModelsBugReport::speechMessage("The download stopped at 41%."));
        state.setPane(Pane::home);
    });
    addReportBugShot(gallery, "report-bug-page-failed", [](ReportBugView& view) {
        typeInto(view.messageEditor(), QStringLiteral("Dictation into the terminal drops the last word."));
        view.sendButton().button().click();
    });
}

} // namespace tessary
