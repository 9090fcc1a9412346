#include "Components/KitTestStage.h"
#include "Components/ListeningKbdChip.h"
#include "Components/ValueChipMenu.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

namespace tessary {
namespace {

std::vector<QString> valueChipMenuLabels(const QMenu& menu)
{
    std::vector<QString> labels;
    for (const QAction* action : menu.actions())
        labels.push_back(action->text());
    return labels;
}

std::vector<bool> valueChipMenuMarks(const QMenu& menu)
{
    std::vector<bool> marks;
    for (const QAction* action : menu.actions())
        marks.push_back(!action->icon().isNull());
    return marks;
}

TEST(ValueChipMenu, OffersTheCurrentValueAloneUntilOptionsArriveAndMarksTheCurrentOne)
{
    std::vector<QString> chosen;
    int opened = 0;
    ValueChipMenu chip(
        "Desk mic", {}, [&] { ++opened; }, [&](const QString& name) { chosen.push_back(name); });
    EXPECT_EQ(valueChipMenuLabels(chip.menu()), std::vector<QString> { "Desk mic" });
    EXPECT_EQ(valueChipMenuMarks(chip.menu()), std::vector<bool> { true });

    chip.setOptions({ "Automatic (system input)", "Desk mic", "Headset" });
    EXPECT_EQ(valueChipMenuLabels(chip.menu()),
        (std::vector<QString> { "Automatic (system input)", "Desk mic", "Headset" }));
    EXPECT_EQ(valueChipMenuMarks(chip.menu()), (std::vector<bool> { false, true, false }));

    chip.menu().actions().at(2)->trigger();
    EXPECT_EQ(chosen, std::vector<QString> { "Headset" });

    chip.setCurrent("Unplugged mic");
    EXPECT_EQ(valueChipMenuMarks(chip.menu()), (std::vector<bool> { false, false, false }))
        << "a device no longer listed marks no entry";
    EXPECT_EQ(opened, 0);
}

TEST(ValueChipMenu, EachPressAsksForFreshOptionsAndOpensTheMenu)
{
    testing::KitStage stage;
    int opened = 0;
    auto* chip = new ValueChipMenu(
        "Automatic (system input)", {}, [&] { ++opened; }, {}, &stage.root);
    stage.show();
    QTest::mousePress(chip, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(chip->menu().isVisible());
    chip->menu().hide();
    QTest::mouseRelease(chip, Qt::LeftButton);
}

TEST(ListeningKbdChip, ShowsThePreviewOrThePromptAndPulsesWhileShown)
{
    testing::KitStage stage;
    auto* chip = new ListeningKbdChip(stage.ticker, std::nullopt, &stage.root);
    EXPECT_EQ(chip->shownText(), "press a key…");
    chip->setPreview(QString());
    EXPECT_EQ(chip->shownText(), "press a key…");
    chip->setPreview(QString("Ctrl+Alt"));
    EXPECT_EQ(chip->shownText(), "Ctrl+Alt");
    EXPECT_FALSE(chip->pulsing());
    stage.show();
    EXPECT_TRUE(chip->pulsing());
    EXPECT_DOUBLE_EQ(chip->scale(), 1.0);
    stage.advance(0.25);
    EXPECT_GT(chip->scale(), 1.0);
    EXPECT_LT(chip->scale(), ListeningKbdChip::pulseScale);
    stage.advance(0.25);
    EXPECT_NEAR(chip->scale(), ListeningKbdChip::pulseScale, 1e-6);
    stage.advance(0.5);
    EXPECT_NEAR(chip->scale(), 1.0, 1e-6) << "the pulse runs back";
    EXPECT_TRUE(stage.ticker.isRunning());
    chip->hide();
    EXPECT_FALSE(chip->pulsing());
    EXPECT_DOUBLE_EQ(chip->scale(), 1.0);
}

} // namespace
} // namespace tessary
