#include "Onboarding/LaunchTipFrames.h"
#include "Onboarding/LaunchTipSamples.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

using LaunchTipFrames::PillStage;
using LaunchTipFrames::Script;

const LaunchTipKeyNames defaultKeys = LaunchTipKeyNames::fromStored("fn", "space", "left-opt");

TEST(LaunchTipFramesTest, KeyNamesFromTheStoredSettings)
{
    struct Case {
        const char* dictation;
        const char* lock;
        const char* selection;
        LaunchTipKeyNames shown;
    };
    const Case cases[] = {
        { "fn", "space", "left-opt", { "Right Ctrl", "Space", "Left Alt" } },
        { "FN", "Space", "right-opt", { "Right Ctrl", "Space", "Right Alt" } },
        { "ctrl", "F13", "ctrl+opt", { "Ctrl", "F13", "Ctrl+Alt" } },
        { "ctrl+opt", "escape", "cmd+opt", { "Ctrl+Alt", "escape", "Super+Alt" } },
        { "F13", "SPACE", "Left-Opt", { "F13", "Space", "Left Alt" } },
    };
    for (const Case& c : cases) {
        const auto names = LaunchTipKeyNames::fromStored(c.dictation, c.lock, c.selection);
        EXPECT_EQ(names.dictation, c.shown.dictation);
        EXPECT_EQ(names.lock, c.shown.lock);
        EXPECT_EQ(names.selection, c.shown.selection);
    }
}

TEST(LaunchTipFramesTest, TipNumbersChooseTheScript)
{
    EXPECT_EQ(LaunchTipFrames::script(0), Script::polish);
    EXPECT_EQ(LaunchTipFrames::script(1), Script::transcribe);
    EXPECT_EQ(LaunchTipFrames::script(2), Script::recordingLock);
    for (int other : { 3, 7, -1 }) {
        EXPECT_EQ(LaunchTipFrames::script(other), Script::historyReplay) << other;
    }
}

TEST(LaunchTipFramesTest, PolishSelectionSweepAndCleanText)
{
    const int clusters = LaunchTipSamples::rawClusterCount();
    ASSERT_GT(clusters, 100);
    struct Case {
        double phase;
        int highlighted;
        bool clean;
        double pill;
    };
    const Case cases[] = {
        { 0.69, 0, false, 0 },
        { 1.3, clusters / 2, false, 0 },
        { 1.9, clusters, false, 0 },
        { 2.5, clusters, false, 1 },
        { 3.79, clusters, false, 1 },
        { 3.8, 0, true, 0 },
        { 7.9, 0, true, 0 },
    };
    for (const Case& c : cases) {
        const auto frame = LaunchTipFrames::polish(c.phase, defaultKeys, clusters, false);
        EXPECT_EQ(frame.highlighted, c.highlighted) << c.phase;
        EXPECT_EQ(frame.showsClean, c.clean) << c.phase;
        EXPECT_EQ(frame.pillOpacity, c.pill) << c.phase;
    }
}

TEST(LaunchTipFramesTest, HighlightCountsGraphemeClusters)
{
    // "é" as e and a combining accent, then a family emoji of seven code points: three clusters.
    const QString text = QString::fromUtf8("e\u0301\U0001F468\u200D\U0001F469\u200D\U0001F467x");
    EXPECT_EQ(LaunchTipSamples::clusterPrefixLength(text, 1), 2);
    EXPECT_EQ(LaunchTipSamples::clusterPrefixLength(text, 2), text.size() - 1);
    EXPECT_EQ(LaunchTipSamples::clusterPrefixLength(text, 9), text.size());
    EXPECT_EQ(LaunchTipSamples::clusterPrefixLength(text, 0), 0);
}

TEST(LaunchTipFramesTest, PolishKeycap)
{
    struct Case {
        const char* selection;
        QString label;
        double width;
    };
    const Case cases[] = {
        { "left-opt", "Alt", 46 },
        { "right-opt", "Right Alt", 120 },
        { "ctrl+opt", "Ctrl+Alt", 120 },
    };
    for (const Case& c : cases) {
        const auto keys = LaunchTipKeyNames::fromStored("fn", "space", c.selection);
        const auto frame = LaunchTipFrames::polish(2.6, keys, 10, false);
        EXPECT_EQ(frame.key.text, c.label) << c.selection;
        EXPECT_EQ(frame.key.shownWidth(), c.width) << c.selection;
        EXPECT_FALSE(frame.key.look().symbol.has_value());
        EXPECT_TRUE(frame.key.pressed);
    }
    // The dictation key's Linux name is long enough for the wide cap.
    const auto ctrl = LaunchTipKeycap::key(QStringLiteral("Right Ctrl"), false, {}, false);
    EXPECT_EQ(ctrl.shownWidth(), 120);
    EXPECT_EQ(LaunchTipFrames::polish(3.1, defaultKeys, 10, false).key.pressed, false);
}

TEST(LaunchTipFramesTest, KeycapPressedLook)
{
    for (bool reduce : { false, true }) {
        const auto up = LaunchTipKeycap::key(QStringLiteral("F13"), false, {}, reduce);
        const auto down = LaunchTipKeycap::key(QStringLiteral("F13"), true, {}, reduce);
        EXPECT_EQ(up.look().drop, 4);
        EXPECT_EQ(down.look().drop, 0);
        EXPECT_EQ(down.offsetY(), 4);
        EXPECT_EQ(up.offsetY(), 0);
        EXPECT_EQ(down.scaleY(), reduce ? 1 : 0.94);
        EXPECT_EQ(down.scaleX(), reduce ? 1 : 1.015);
        EXPECT_EQ(up.scaleY(), 1);
    }
}

TEST(LaunchTipFramesTest, HandsFreeLockKeyWidth)
{
    struct Case {
        const char* lock;
        double width;
    };
    const Case cases[] = { { "space", 154 }, { "F13", 46 }, { "Escape", 120 } };
    for (const Case& c : cases) {
        const auto keys = LaunchTipKeyNames::fromStored("fn", c.lock, "left-opt");
        EXPECT_EQ(LaunchTipFrames::recordingLock(1, keys, false).lockKey.shownWidth(), c.width) << c.lock;
    }
}

TEST(LaunchTipFramesTest, HandsFreePillAndKeys)
{
    struct Case {
        double phase;
        PillStage stage;
        double width;
        double height;
        bool dictationDown;
        bool lockDown;
    };
    const Case cases[] = {
        { 0.69, PillStage::rest, 48, 12, false, false },
        { 0.7, PillStage::recording, 100, 38, true, false },
        { 2.34, PillStage::recording, 100, 38, true, false },
        { 2.35, PillStage::locked, 160, 38, true, true },
        { 2.85, PillStage::locked, 160, 38, true, false },
        { 2.9, PillStage::locked, 160, 38, false, false },
        { 4.99, PillStage::locked, 160, 38, false, false },
        { 5.0, PillStage::processing, 100, 38, false, false },
    };
    for (const Case& c : cases) {
        const auto frame = LaunchTipFrames::recordingLock(c.phase, defaultKeys, false);
        EXPECT_EQ(frame.stage, c.stage) << c.phase;
        EXPECT_EQ(frame.pillSize, QSizeF(c.width, c.height)) << c.phase;
        EXPECT_EQ(frame.dictationKey.pressed, c.dictationDown) << c.phase;
        EXPECT_EQ(frame.lockKey.pressed, c.lockDown) << c.phase;
        EXPECT_EQ(frame.borderWidth, c.phase >= 0.7 ? 2 : 1.5) << c.phase;
    }
    EXPECT_DOUBLE_EQ(LaunchTipFrames::recordingLock(6.8, defaultKeys, false).processingElapsed, 1.8);
}

TEST(LaunchTipFramesTest, TranscribeLayers)
{
    struct Case {
        double phase;
        double drop;
        double card;
        double chip;
        QPointF offset;
        double firstParagraph;
    };
    const Case cases[] = {
        { 0.0, 1, 0, 1, { 120, -52 }, 0 },
        { 2.0, 1, 0, 1, { 0, 0 }, 0 },
        { 2.4, 1, 0, 0.25, { 0, 0 }, 0 },
        { 2.85, 0, 1, 0, { 0, 0 }, 0.15 / 0.55 },
        { 6.8, 0, 1, 0, { 0, 0 }, 1 },
    };
    for (const Case& c : cases) {
        const auto frame = LaunchTipFrames::transcribe(c.phase);
        EXPECT_NEAR(frame.dropOpacity, c.drop, 1e-9) << c.phase;
        EXPECT_NEAR(frame.cardOpacity, c.card, 1e-9) << c.phase;
        EXPECT_NEAR(frame.chipOpacity, c.chip, 1e-9) << c.phase;
        EXPECT_NEAR(frame.chipOffset.x(), c.offset.x(), 1e-9) << c.phase;
        EXPECT_NEAR(frame.chipOffset.y(), c.offset.y(), 1e-9) << c.phase;
        EXPECT_NEAR(frame.paragraphOpacity[0], c.firstParagraph, 1e-9) << c.phase;
    }
    EXPECT_FALSE(LaunchTipFrames::transcribe(0.99).hovering);
    EXPECT_TRUE(LaunchTipFrames::transcribe(1.0).hovering);
    EXPECT_NEAR(LaunchTipFrames::transcribe(2.5).chipScale, 0.92, 1e-9);
    const auto settled = LaunchTipFrames::transcribe(6.8);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(settled.paragraphDrop[k], 0) << k;
    }
    EXPECT_EQ(LaunchTipFrames::transcribe(3.1).paragraphDrop[1], 8);
}

TEST(LaunchTipFramesTest, HistoryRows)
{
    struct Case {
        double phase;
        int rows;
    };
    for (const Case& c : { Case { 0, 1 }, Case { 1.59, 1 }, Case { 1.6, 2 }, Case { 2.99, 2 },
             Case { 3.0, 3 }, Case { 6.8, 3 } }) {
        EXPECT_EQ(LaunchTipFrames::historyReplay(c.phase).rows, c.rows) << c.phase;
    }
}

TEST(LaunchTipSamplesTest, HistoryEntriesAtTheirTimesNewestFirst)
{
    const auto dayStart = std::chrono::system_clock::time_point() + std::chrono::hours(24 * 20000);
    const auto entries = LaunchTipSamples::history(dayStart);
    const long offsets[] = { 38'520, 33'300, 30'600 };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].date - dayStart, std::chrono::seconds(offsets[i])) << i;
        EXPECT_FALSE(entries[i].isRawBorn);
        EXPECT_FALSE(entries[i].storageID.has_value());
    }
    EXPECT_NE(entries[0].id, entries[1].id);
    EXPECT_EQ(entries[1].polished, "Could you send me the proposal?");
}

} // namespace
} // namespace tessary
