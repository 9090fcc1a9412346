#include "Components/CardNote.h"
#include "Components/KitTestState.h"
#include "Components/KitText.h"
#include "Components/PageFactory.h"
#include "Components/PaneHeader.h"
#include "Components/SettingsRow.h"
#include "Components/ToyButton.h"
#include "Components/WMToggle.h"
#include "Maker/ReleaseFeedUpdater.h"
#include "Maker/UpdateControllerTestWorld.h"
#include "Pages/MakerPages.h"
#include "Pages/ReportBugView.h"
#include "Pages/UpdatesView.h"
#include "Theme/FrameTicker.h"

#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tessary {
namespace {

using testing::drainMainLoop;

class UpdatesViewTest : public ::testing::Test {
protected:
    ~UpdatesViewTest() override
    {
        window.reset();
        controller.reset();
        drainMainLoop();
    }

    // Starts the controller with automatic downloads as given (its first-run switch-on already done).
    void start(bool automatic, AppUpdater* updater = nullptr)
    {
        world.defaults.set(UpdateController::automaticUpdatesDefaultKey, true);
        world.updater.automaticDownloads = automatic;
        controller
            = std::make_unique<UpdateController>(updater ? world.services(*updater) : world.services(), true);
        world.settle();
    }

    void open(std::string version = "2.4.1")
    {
        window = std::make_unique<QWidget>();
        window->resize(760, 600);
        auto* layout = new QVBoxLayout(window.get());
        view = new UpdatesView(ticker, test.state, *controller, std::move(version));
        layout->addWidget(view);
        window->show();
        drainMainLoop();
    }

    void findUpdate()
    {
        world.updater.delegate()->didFindValidUpdate();
        world.settle();
    }
    void prepareUpdate()
    {
        world.updater.delegate()->willInstallUpdateOnQuit("2.5.0", [] {});
        world.settle();
    }

    QString subtitle() const { return view->versionRow().subText()->text(); }
    // The button's label, or the text shown instead of a button.
    QString control() const
    {
        if (view->checkButton()) {
            return view->checkButton()->text();
        }
        auto* text = dynamic_cast<KitText*>(&view->versionRow().control());
        return text ? "text " + text->text() : QStringLiteral("nothing");
    }

    testing::UpdateControllerTestWorld world;
    FrameTicker ticker { world.clock };
    testing::KitTestState test { world.clock };
    std::unique_ptr<UpdateController> controller;
    std::unique_ptr<QWidget> window;
    UpdatesView* view = nullptr;
};

TEST_F(UpdatesViewTest, TheVersionRowShowsTheFirstMatchingStatusAndItsControl)
{
    struct Case {
        const char* name;
        bool automatic;
        bool found;
        bool prepared;
        const char* subtitle;
        const char* control;
    };
    const std::vector<Case> cases {
        { "nothing found", true, false, false, "Up to date", "Check for updates" },
        { "found, automatic", true, true, false, "Preparing in the background\u2026", "Check for updates" },
        { "found, by hand", false, true, false, "New version available", "Download update\u2026" },
        { "prepared, automatic", true, true, true, "Ready to update and relaunch", "text Ready" },
        { "prepared, by hand", false, true, true, "Ready to update and relaunch", "text Ready" },
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        start(row.automatic);
        if (row.found) {
            findUpdate();
        }
        if (row.prepared) {
            prepareUpdate();
        }
        open();
        EXPECT_EQ(subtitle(), row.subtitle);
        EXPECT_EQ(control(), row.control);
        EXPECT_EQ(view->automaticToggle().isChecked(), row.automatic);
        EXPECT_EQ(view->previewNote(), nullptr);
        window.reset();
        controller.reset();
    }
}

TEST_F(UpdatesViewTest, TheRowFollowsTheControllerWhileShown)
{
    start(true);
    open();
    EXPECT_EQ(subtitle(), "Up to date");
    findUpdate();
    EXPECT_EQ(subtitle(), "Preparing in the background\u2026");
    prepareUpdate();
    EXPECT_EQ(control(), "text Ready");
    world.updater.delegate()->didNotFindUpdate();
    world.settle();
    EXPECT_EQ(subtitle(), "Up to date");
    EXPECT_EQ(control(), "Check for updates");
}

TEST_F(UpdatesViewTest, EachPressStartsOneUserCheckWhateverTheLabel)
{
    start(false);
    open();
    view->checkButton()->click();
    drainMainLoop();
    EXPECT_EQ(world.updater.userChecks, 1);
    findUpdate();
    ASSERT_EQ(control(), "Download update\u2026");
    view->checkButton()->click();
    view->checkButton()->click();
    drainMainLoop();
    EXPECT_EQ(world.updater.userChecks, 3);
}

TEST_F(UpdatesViewTest, TurningAutomaticDownloadsOffWhileAnUpdateIsFoundOffersTheDownload)
{
    world.updater.automaticChecks = true;
    start(true);
    findUpdate();
    open();
    ASSERT_EQ(subtitle(), "Preparing in the background\u2026");
    view->automaticToggle().click();
    drainMainLoop();
    EXPECT_FALSE(world.updater.automaticDownloads);
    EXPECT_FALSE(view->automaticToggle().isChecked());
    EXPECT_EQ(subtitle(), "New version available");
    EXPECT_EQ(control(), "Download update\u2026");
    EXPECT_TRUE(world.updater.automaticChecks) << "the switch leaves automatic checks alone";

    view->automaticToggle().click();
    drainMainLoop();
    EXPECT_TRUE(world.updater.automaticDownloads);
    EXPECT_EQ(subtitle(), "Preparing in the background\u2026");
}

TEST_F(UpdatesViewTest, TheSwitchShowsWhatTheUpdaterReadsBack)
{
    // An updater that keeps automatic downloads off, whatever it is told.
    class StubbornUpdater final : public AppUpdater {
    public:
        void setDelegate(Delegate*) override { }
        void start() override { }
        bool automaticallyChecksForUpdates() const override { return true; }
        void setAutomaticallyChecksForUpdates(bool) override { }
        bool automaticallyDownloadsUpdates() const override { return false; }
        void setAutomaticallyDownloadsUpdates(bool) override { ++writes; }
        void checkForUpdates() override { }
        int writes = 0;
    } stubborn;
    start(false, &stubborn);
    open();
    view->automaticToggle().click();
    drainMainLoop();
    EXPECT_EQ(stubborn.writes, 1);
    EXPECT_FALSE(view->automaticToggle().isChecked());
    EXPECT_FALSE(controller->automaticAppUpdates());
    window.reset();
    controller.reset();
}

TEST_F(UpdatesViewTest, AReviewBuildShowsItsPreviewWithReadyAndTheNote)
{
    world.build.TSFastBuild = true;
    world.defaults.set(UpdateController::previewUpdateStateKey, std::string("app"));
    start(true);
    open();
    EXPECT_EQ(subtitle(), "Ready to update and relaunch");
    EXPECT_EQ(control(), "text Ready");
    ASSERT_NE(view->previewNote(), nullptr);
    EXPECT_EQ(view->previewNote()->text(), "App update preview \u2014 your installed app stays unchanged.");
}

TEST_F(UpdatesViewTest, AReviewBuildWithoutAPreviewIsUpToDateAndIgnoresThePressAndTheSwitch)
{
    world.build.TSFastBuild = true;
    start(true);
    open();
    EXPECT_EQ(subtitle(), "Up to date");
    EXPECT_EQ(view->previewNote(), nullptr);
    const bool shown = view->automaticToggle().isChecked();
    view->checkButton()->click();
    view->automaticToggle().click();
    drainMainLoop();
    EXPECT_EQ(world.updater.userChecks, 0);
    EXPECT_EQ(view->automaticToggle().isChecked(), shown);
    EXPECT_EQ(world.updater.automaticDownloads, true);
}

TEST_F(UpdatesViewTest, TheHeaderAndVersionLabel)
{
    start(true);
    open();
    EXPECT_EQ(view->versionRow().labelText().text(), "Tessary 2.4.1");
    auto* header = view->findChild<PaneHeader*>();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->titleText().text(), "Updates");
    EXPECT_EQ(header->subtitleText().text(), UpdatesView::subtitleText);
    window.reset();
    open("");
    EXPECT_EQ(view->versionRow().labelText().text(), "Tessary \u2014");
}

TEST_F(UpdatesViewTest, AnUpdaterThatCannotDownloadShowsTheSwitchOffAndDisabled)
{
    ReleaseFeedUpdater::Doors doors;
    doors.fetch = [](std::string) -> Async<std::pair<long, std::string>> {
        co_return std::pair<long, std::string>(404, "");
    };
    doors.openPage = [](const std::string&) {};
    ReleaseFeedUpdater releaseFeed(
        world.defaults, world.clock, "https://updates.example.invalid/feed", "2.4.1", doors);
    start(true, &releaseFeed);
    open();
    EXPECT_FALSE(view->automaticToggle().isChecked());
    EXPECT_FALSE(view->automaticToggle().isEnabled());
    EXPECT_EQ(view->automaticRow().subText()->text(),
        "Tessary doesn\u2019t update itself here: new versions come from your package manager or the "
        "download "
        "page.");
    view->automaticToggle().click();
    drainMainLoop();
    EXPECT_FALSE(controller->automaticAppUpdates());
    window.reset();
    controller.reset();
}

TEST(MakerPagesTest, TheFactoryBuildsTheUpdatesAndReportABugPages)
{
    ManualClock clock;
    FrameTicker ticker { clock };
    testing::KitTestState test { clock };
    UpdateController updates;
    PageFactory pages;
    MakerPages::install(pages, "1.0");
    PageInputs inputs { test.state, clock, ticker, updates, 600 };
    auto updatesPage = pages.build(Pane::updates, inputs);
    ASSERT_NE(dynamic_cast<UpdatesView*>(updatesPage.get()), nullptr);
    EXPECT_EQ(static_cast<UpdatesView*>(updatesPage.get())->versionRow().labelText().text(), "Tessary 1.0");
    EXPECT_NE(dynamic_cast<ReportBugView*>(pages.build(Pane::reportBug, inputs).get()), nullptr);
}

} // namespace
} // namespace tessary
