#include "Components/ActiveTag.h"
#include "Components/DownloadBar.h"
#include "Components/KitTestStage.h"
#include "Components/WarmingTag.h"
#include "Pages/TierControl.h"

#include <QAbstractButton>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessary {
namespace {

using TierWidgetKind = TierControlPlan::Kind;
using TierWidgetTag = TierControlPlan::Tag;

// One button of a control: its title, whether it can be pressed, and the action a press runs.
struct TierWidgetButton {
    std::string title;
    bool enabled;
    std::string action;
    bool operator==(const TierWidgetButton&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TierWidgetButton& button)
{
    return out << button.title << (button.enabled ? "" : " (disabled)") << " -> " << button.action;
}

TierControlPlan tierWidgetPlan(TierWidgetKind kind, const std::function<void(TierControlPlan&)>& edit = {})
{
    TierControlPlan plan;
    plan.kind = kind;
    if (edit) {
        edit(plan);
    }
    return plan;
}

struct TierWidgetCase {
    const char* name;
    TierControlPlan plan;
    std::vector<TierWidgetButton> buttons;
    bool bar;
    bool activeTag;
    bool warmingTag;
};

TEST(TierControl, EachPlanShowsItsButtonsAndEachButtonRunsItsAction)
{
    auto resting = [](TierWidgetTag tag, bool update, bool enabled = true) {
        return tierWidgetPlan(TierWidgetKind::restingDeployed, [=](TierControlPlan& p) {
            p.tag = tag;
            p.offersUpdate = update;
            p.makeActiveEnabled = enabled;
        });
    };
    const TierWidgetCase cases[] = {
        { "failure", tierWidgetPlan(TierWidgetKind::failure, [](auto& p) { p.message = "Disk full"; }),
            { { "Retry", true, "download" }, { "Report issue", true, "report" } }, false, false, false },
        { "paused", tierWidgetPlan(TierWidgetKind::paused),
            { { "Resume", true, "download" }, { "Cancel", true, "discard" } }, false, false, false },
        { "downloading", tierWidgetPlan(TierWidgetKind::downloading),
            { { "Pause", true, "pause" }, { "Cancel", true, "discard" } }, true, false, false },
        { "verifying or unpacking", tierWidgetPlan(TierWidgetKind::preparing),
            { { "Cancel", true, "discard" } }, true, false, false },
        { "idle with a caption",
            tierWidgetPlan(TierWidgetKind::idleCaption, [](auto& p) { p.caption = "Q"; }), {}, true, false,
            false },
        { "missing",
            tierWidgetPlan(TierWidgetKind::restingMissing, [](auto& p) { p.mainTitle = "Download Q"; }),
            { { "Download Q", true, "download" } }, false, false, false },
        { "missing with parts",
            tierWidgetPlan(TierWidgetKind::restingMissing,
                [](auto& p) {
                    p.mainTitle = "Resume";
                    p.offersCancel = true;
                }),
            { { "Resume", true, "download" }, { "Cancel", true, "discard" } }, false, false, false },
        { "make active", resting(TierWidgetTag::makeActive, false), { { "Make active", true, "makeActive" } },
            false, false, false },
        { "make active while another warms", resting(TierWidgetTag::makeActive, false, false),
            { { "Make active", false, "" } }, false, false, false },
        { "active", resting(TierWidgetTag::active, false), {}, false, true, false },
        { "warming", resting(TierWidgetTag::warming, false), {}, false, false, true },
        { "update above the tag", resting(TierWidgetTag::active, true),
            { { "Download update", true, "update" } }, false, true, false },
        { "update above make active", resting(TierWidgetTag::makeActive, true),
            { { "Download update", true, "update" }, { "Make active", true, "makeActive" } }, false, false,
            false },
    };
    testing::KitStage stage;
    for (const TierWidgetCase& c : cases) {
        std::string ran;
        auto record = [&ran](const char* name) { return [&ran, name] { ran = name; }; };
        TierControl control(stage.ticker, c.plan, "q",
            { record("download"), record("update"), record("pause"), record("discard"), record("report"),
                record("makeActive") });
        std::vector<TierWidgetButton> shown;
        for (auto* button : control.findChildren<QAbstractButton*>()) {
            ran.clear();
            button->click();
            shown.push_back({ button->text().toStdString(), button->isEnabled(), ran });
        }
        EXPECT_EQ(shown, c.buttons) << c.name;
        EXPECT_EQ(control.findChild<DownloadBar*>() != nullptr, c.bar) << c.name;
        EXPECT_EQ(control.findChild<ActiveTag*>() != nullptr, c.activeTag) << c.name;
        EXPECT_EQ(control.findChild<WarmingTag*>() != nullptr, c.warmingTag) << c.name;
    }
}

} // namespace
} // namespace tessary
