#include "Components/KitTestStage.h"
#include "Components/KitTestState.h"
#include "Components/ToyButton.h"
#include "Components/UpdateQuickActions.h"
#include "Maker/UpdateController.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tessary {
namespace {

using testing::KitStage;
using testing::KitTestState;

TEST(UpdateQuickActionsTable, ButtonsShownAndWhatAPressDoes)
{
    struct Case {
        std::string name;
        bool ready;
        bool preview;
        bool hasInstall;
        bool model;
        bool installShown;
        // What pressing install does: "installed", a toast, or nothing when the button is absent.
        std::optional<std::string> toast;
        bool installs;
    };
    const std::string preview = "Preview only — your review build stays installed.";
    const std::string notReady = "The app update is not ready yet.";
    const std::vector<Case> cases {
        { "ready with an install action", true, false, true, false, true, std::nullopt, true },
        { "the real update beats the preview", true, true, true, false, true, std::nullopt, true },
        { "preview only", false, true, true, false, true, preview, false },
        { "ready without an install action", true, false, false, true, true, notReady, false },
        { "only a model", false, false, false, true, false, std::nullopt, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KitStage stage;
        KitTestState fixture(stage.clock);
        AppState& state = fixture.state;
        UpdateController updates(c.preview);
        updates.setAppUpdateReady(c.ready);
        int installs = 0;
        if (c.hasInstall) {
            updates.setImmediateAppInstall([&] { ++installs; });
        }
        updates.setShowsModelUpdate(c.model);
        auto* actions = new UpdateQuickActions(stage.ticker, state, updates, &stage.root);
        stage.show();

        auto* install = actions->findChild<ToyButton*>("updates.quickApp");
        auto* model = actions->findChild<ToyButton*>("updates.quickModel");
        ASSERT_TRUE(install && model);
        EXPECT_EQ(install->isVisibleTo(actions), c.installShown);
        EXPECT_EQ(model->isVisibleTo(actions), c.model);
        if (c.installShown) {
            EXPECT_EQ(install->text(), "Install update");
            EXPECT_EQ(install->toolTip(), "Install the prepared app update and relaunch Tessary");
            install->click();
            EXPECT_EQ(installs, c.installs ? 1 : 0);
            EXPECT_EQ(state.toast(), c.toast);
        }
        if (c.model) {
            EXPECT_EQ(model->text(), "Download new model");
            model->click();
            EXPECT_EQ(state.pane(), Pane::models);
            model->click();
            EXPECT_EQ(state.pane(), Pane::models);
        }
        int shown = (c.installShown ? 1 : 0) + (c.model ? 1 : 0);
        int expectedWidth = (c.installShown ? install->sizeHint().width() : 0)
            + (c.model ? model->sizeHint().width() : 0) + (shown == 2 ? 10 : 0);
        EXPECT_EQ(actions->sizeHint().width(), expectedWidth);
    }
}

TEST(UpdateQuickActionsEmpty, NeitherConditionLeavesAnEmptyGroupOfZeroSize)
{
    KitStage stage;
    KitTestState fixture(stage.clock);
    UpdateController updates;
    UpdateQuickActions actions(stage.ticker, fixture.state, updates);
    EXPECT_EQ(actions.sizeHint(), QSize(0, 0));

    updates.setShowsModelUpdate(true);
    EXPECT_TRUE(actions.modelButton().isVisibleTo(&actions));
    EXPECT_GT(actions.sizeHint().width(), 0);
    updates.setShowsModelUpdate(false);
    updates.setAppUpdateReady(true);
    EXPECT_FALSE(actions.modelButton().isVisibleTo(&actions));
    EXPECT_TRUE(actions.installButton().isVisibleTo(&actions));
    updates.setAppUpdateReady(false);
    EXPECT_EQ(actions.sizeHint(), QSize(0, 0));
}

} // namespace
} // namespace tessary
