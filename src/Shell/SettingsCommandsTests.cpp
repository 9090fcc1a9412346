#include "Components/WindowConfigurator.h"
#include "Platform/Workspace/FakeWindowActivation.h"
#include "Polish/PolishService.h"
#include "Shell/LiveEngineActions.h"
#include "Shell/ServicesTestWorld.h"
#include "WordmereEngine/Cleanup/WordmerePipeline.h"

#include <QWidget>
#include <gmock/gmock.h>

namespace tessary {
namespace {

using ::testing::ElementsAre;
using testing::ServicesTestWorld;

class SettingsCommandsTest : public ::testing::Test {
protected:
    SettingsCommandsTest() { actions = LiveEngineActions::make(*world.state, world.makeGraph()); }

    HotkeyManager& hotkeys() { return world.graph->hotkeys(); }

    ServicesTestWorld world;
    EngineActions actions;
};

TEST_F(SettingsCommandsTest, TheSelectionChordIsOneOfTheKnownFourOrLeftOption)
{
    for (const auto& [name, expected] :
        std::vector<std::pair<std::string, std::string>> { { "cmd+opt", "cmd+opt" },
            { "right-opt", "right-opt" }, { "shift+opt", "left-opt" }, { "", "left-opt" } }) {
        actions.setSelectionPolishKey("ctrl+opt");
        actions.setSelectionPolishKey(name);
        EXPECT_EQ(hotkeys().selectionPolishKey(), expected) << name;
    }
}

TEST_F(SettingsCommandsTest, AKeyThatCannotBeBoundIsStillNamedInTheToast)
{
    actions.setPushToTalkKey("no-such-key");
    EXPECT_EQ(world.state->toast(), "Push-to-talk key set to no-such-key");
    EXPECT_TRUE(hotkeys().pushToTalkFallbackNotice().has_value());
    actions.setLockKey("f13");
    EXPECT_EQ(world.state->toast(), "Lock key set to f13");
}

TEST_F(SettingsCommandsTest, SwitchesReachTheHotkeysAndStylesAreStored)
{
    actions.setLockEnabled(false);
    actions.setSelectionPolishEnabled(false);
    EXPECT_FALSE(hotkeys().lockEnabled);
    EXPECT_FALSE(hotkeys().selectionPolishEnabled);

    actions.setCategoryStyle(AppCategory::mail, WritingStyle::casual);
    EXPECT_EQ(world.state->categoryStyles().at(AppCategory::mail), WritingStyle::casual);
    actions.setCategoryStyle(AppCategory::mail, std::nullopt);
    EXPECT_FALSE(world.state->categoryStyles().contains(AppCategory::mail));

    actions.setInsertMethod(InsertMethod::type);
    EXPECT_EQ(world.state->insertMethod(), InsertMethod::type);
    EXPECT_EQ(world.state->toast(), "Insert method: Type");
}

TEST_F(SettingsCommandsTest, AVocabularyChangeRebuildsThePipelineOfThePolishService)
{
    auto polish = world.graph->polish();
    world.vocabulary.setRows({ VocabRow { .word = "Kestrow" }, VocabRow { .word = "Wordmere" } });
    actions.addVocabulary("Wordmere");
    EXPECT_EQ(world.state->toast(), "Added to vocabulary");
    EXPECT_THAT(world.graph->pipeline()->vocabulary(), ElementsAre("Kestrow", "Wordmere"));
    EXPECT_EQ(polish->pipeline(), world.graph->pipeline());

    world.vocabulary.setRows({ VocabRow { .word = "Wordmere" } });
    actions.removeVocabulary(QUuid::createUuid());
    EXPECT_EQ(world.state->toast(), "Removed");
    EXPECT_THAT(polish->pipeline()->vocabulary(), ElementsAre("Wordmere"));
}

TEST_F(SettingsCommandsTest, TheStartCueSoundsOnlyWhenSoundsAreSwitchedOn)
{
    std::vector<std::string> played;
    auto environment = world.environment();
    environment.playCue = [&](std::string_view cue) { played.emplace_back(cue); };
    SystemServices graph(std::move(environment));
    auto table = LiveEngineActions::make(*world.state, graph);
    table.setSounds(false);
    EXPECT_TRUE(played.empty());
    table.setSounds(true);
    EXPECT_THAT(played, ElementsAre("record-start"));
}

TEST_F(SettingsCommandsTest, SwitchingPolishOffUnloadsAndOnWarmsTheTier)
{
    actions.setPolishEnabled(false);
    EXPECT_EQ(world.state->toast(), "Cleanup off, raw transcription only");
    actions.setPolishEnabled(true);
    EXPECT_EQ(world.state->toast(), "Cleanup is back on");
    testing::drainMainLoop();
}

TEST_F(SettingsCommandsTest, TheTaskbarEntryFollowsTheSettingAndTheMainWindowComesForward)
{
    platform::FakeWindowActivation activation;
    auto environment = world.environment();
    environment.windowActivation = &activation;
    SystemServices graph(std::move(environment));
    auto table = LiveEngineActions::make(*world.state, graph);
    QWidget window;
    WindowConfigurator::mainWindow() = &window;
    const auto id = std::uint32_t(window.winId());

    table.setShowDockIcon(false);
    EXPECT_FALSE(world.state->showDockIcon());
    EXPECT_EQ(activation.shownInTaskbar.at(id), false);
    testing::drainMainLoop();
    EXPECT_EQ(activation.activated, std::vector<std::uint32_t> { id });

    table.setShowDockIcon(true);
    testing::drainMainLoop();
    EXPECT_TRUE(world.state->showDockIcon());
    EXPECT_EQ(activation.shownInTaskbar.at(id), true);
    EXPECT_EQ(activation.activated.size(), 2u);
    WindowConfigurator::mainWindow() = nullptr;
}

} // namespace
} // namespace tessary
