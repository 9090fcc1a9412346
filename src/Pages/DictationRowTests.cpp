#include "App/MoreMenuItem.h"
#include "App/WMIcon.h"
#include "Components/FakeFileChooser.h"
#include "Components/KitTestStage.h"
#include "Components/KitTestState.h"
#include "Components/RawFlipButton.h"
#include "Components/RowIconButton.h"
#include "Components/RowTextButton.h"
#include "Pages/AudioExtractor.h"
#include "Pages/DictationRow.h"
#include "Pages/DictationRowText.h"
#include "Theme/Theme.h"
#include "support/TemporaryFolder.h"

#include <QDateTime>
#include <QLabel>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tessary {
namespace {

using testing::KitStage;

// The commands a row calls, recorded.
struct RowCommandLog {
    std::vector<std::string> copied;
    std::vector<QUuid> flipped;
    std::vector<QUuid> retried;
    std::vector<QUuid> deleted;

    EngineActions actions()
    {
        EngineActions table;
        table.copyText = [this](const std::string& text) { copied.push_back(text); };
        table.toggleRawPolish = [this](QUuid id) { flipped.push_back(id); };
        table.retryTranscription = [this](QUuid id) { retried.push_back(id); };
        table.deleteEntry = [this](QUuid id) { deleted.push_back(id); };
        return table;
    }
};

DictationEntry rowEntry(std::string polished, std::string raw, bool rawBorn = false, bool showRaw = false)
{
    DictationEntry entry;
    entry.polished = std::move(polished);
    entry.raw = std::move(raw);
    entry.isRawBorn = rawBorn;
    entry.showRaw = showRaw;
    return entry;
}

class DictationRowTest : public ::testing::Test {
protected:
    void SetUp() override { appState.state.setActions(commands.actions()); }

    DictationRow& show(const DictationEntry& entry, bool showsActions = true,
        AIButtonVariant variant = AIButtonVariant::wide)
    {
        row = std::make_unique<DictationRow>(
            stage.ticker, entry, variant, showsActions, appState.state, extractor, &stage.root);
        row->setGeometry(10, 10, 440, row->heightForWidth(440));
        stage.show();
        return *row;
    }

    // Runs the menu item with the label from the menu the more button opened.
    void chooseFromMenu(const std::string& label)
    {
        stage.click(KitStage::centreOf(*row->moreButton(), stage.root));
        ASSERT_TRUE(appState.state.moreMenu());
        for (const auto& item : appState.state.moreMenu()->items) {
            if (item.label == label) {
                item.action();
                return;
            }
        }
        FAIL() << "no menu item " << label;
    }

    std::vector<std::string> menuLabels()
    {
        std::vector<std::string> labels;
        for (const auto& item : row->moreItems()) {
            labels.push_back(item.label);
        }
        return labels;
    }

    KitStage stage;
    testing::KitTestState appState { stage.clock };
    RowCommandLog commands;
    testing::TemporaryFolder data { "row-data" };
    FakeFileChooser chooser;
    AudioExtractor extractor { chooser, data.path() };
    std::unique_ptr<DictationRow> row;
};

TEST(DictationRowTextTest, StateTextColourAndTooltip)
{
    struct Case {
        const char* name;
        bool rawBorn;
        bool showRaw;
        std::optional<std::string> polishPath;
        QString text;
        QColor color;
        bool skippedHelp;
    };
    const std::vector<Case> cases {
        { "polished", false, false, "polished", "POLISHED", Theme::ink(), false },
        { "showing edits", false, true, std::nullopt, "AI EDITS", Theme::accent(), false },
        { "raw-born", true, false, std::nullopt, "RAW", Theme::muted(), false },
        { "raw-born showing raw", true, true, std::nullopt, "RAW", Theme::muted(), false },
        { "skipped", true, false, "loadFailed", "RAW · MODEL SKIPPED", Theme::muted(), true },
        { "rejected", true, false, "modelRejectedStructural", "RAW · MODEL SKIPPED", Theme::muted(), true },
        { "not deployed", true, true, "notDeployed", "RAW · MODEL SKIPPED", Theme::muted(), true },
        { "generate failed", true, false, "generateFailed", "RAW · MODEL SKIPPED", Theme::muted(), true },
        { "other path", true, false, "emptyOutput", "RAW", Theme::muted(), false },
    };
    for (const auto& c : cases) {
        auto entry = rowEntry("a", "b", c.rawBorn, c.showRaw);
        entry.polishPath = c.polishPath;
        auto state = DictationRowText::stateText(entry);
        EXPECT_EQ(state.text, c.text) << c.name;
        EXPECT_EQ(state.color, c.color) << c.name;
        EXPECT_EQ(DictationRowText::metaHelp(entry).isEmpty(), !c.skippedHelp) << c.name;
    }
    auto skipped = rowEntry("a", "a", true);
    skipped.polishPath = "loadFailed";
    EXPECT_EQ(DictationRowText::metaHelp(skipped),
        "The cleanup model didn't run for this take — showing the raw transcription.");
}

TEST(DictationRowTextTest, MetaLineReadsTimeAndCountWithoutSeparators)
{
    auto entry = rowEntry("ignored", "");
    entry.date = std::chrono::system_clock::time_point(
        std::chrono::milliseconds(QDateTime(QDate(2026, 3, 4), QTime(15, 7, 30)).toMSecsSinceEpoch()));
    entry.wordCountStored = 1200;
    EXPECT_EQ(DictationRowText::metaText(entry), "15:07 · 1200 WORDS · ");

    entry.wordCountStored.reset();
    entry.polished = "a b\nc";
    entry.source = "selection";
    EXPECT_EQ(DictationRowText::metaText(entry), "15:07 · 2 WORDS · TEXT · ");
}

TEST(DictationRowTextTest, DiffTextStylesOnlyTheChangedWords)
{
    auto entry = rowEntry("send it later", "send it now", false, true);
    auto document = DictationRowText::textBlock(entry, 400);
    EXPECT_EQ(document->toPlainText(), "send it now later");
    struct Expect {
        QString text;
        QColor color;
        bool struck;
    };
    std::vector<Expect> runs;
    for (auto it = document->begin().begin(); !it.atEnd(); ++it) {
        auto fragment = it.fragment();
        runs.push_back({ fragment.text(), fragment.charFormat().foreground().color(),
            fragment.charFormat().fontStrikeOut() });
    }
    ASSERT_EQ(runs.size(), 4U);
    EXPECT_EQ(runs[0].text, "send it ");
    EXPECT_EQ(runs[0].color, Theme::ink());
    EXPECT_EQ(runs[1].text, "now");
    EXPECT_EQ(runs[1].color, QColor(180, 35, 24));
    EXPECT_TRUE(runs[1].struck);
    EXPECT_EQ(runs[2].text, " ");
    EXPECT_FALSE(runs[2].struck);
    EXPECT_EQ(runs[3].text, "later");
    EXPECT_EQ(runs[3].color, QColor(6, 118, 71));
    EXPECT_FALSE(runs[3].struck);
}

TEST(DictationRowTextTest, TextBlockPicksCleanRawDiffOrBeforeAfter)
{
    std::string longText;
    for (int i = 0; i < 801; ++i) {
        longText += "word ";
    }
    auto clean = DictationRowText::textBlock(rowEntry("Clean.", "clean"), 400);
    EXPECT_EQ(clean->toPlainText(), "Clean.");
    auto raw = DictationRowText::textBlock(rowEntry("Clean.", "clean", true, true), 400);
    EXPECT_EQ(raw->toPlainText(), "clean");
    EXPECT_TRUE(raw->begin().begin().fragment().charFormat().fontItalic());
    EXPECT_EQ(raw->begin().begin().fragment().charFormat().foreground().color(), Theme::muted());
    auto longTake = DictationRowText::textBlock(rowEntry("short", longText, false, true), 400);
    EXPECT_TRUE(longTake->toPlainText().startsWith("BEFORE\n"));
    EXPECT_TRUE(longTake->toPlainText().endsWith("\nAFTER\nshort"));
}

TEST(DictationRowTextTest, FlipHelpAndLabelFollowTheTable)
{
    struct Case {
        bool rawBorn;
        bool showRaw;
        QString help;
        QString label;
    };
    const std::vector<Case> cases {
        { true, false, "See the exact transcription, before your vocabulary and replacements.",
            "Show the exact transcription" },
        { true, true, "Showing the exact transcription. Tap to go back to the text that was typed out.",
            "Show the cleaned-up text" },
        { false, false, "See what the AI changed (red = removed, green = added)", "Show AI edits" },
        { false, true, "Showing AI edits — red = removed, green = added. Tap to go back to the clean text.",
            "Show the cleaned-up text" },
    };
    for (const auto& c : cases) {
        auto texts = DictationRowText::flipTexts(rowEntry("Polished.", "polished", c.rawBorn, c.showRaw));
        ASSERT_TRUE(texts);
        EXPECT_EQ(texts->help, c.help);
        EXPECT_EQ(texts->accessibilityLabel, c.label);
    }
    EXPECT_FALSE(DictationRowText::flipTexts(rowEntry("same", "same", true)));
    EXPECT_TRUE(DictationRowText::flipTexts(rowEntry("same", "same", false)));
    EXPECT_TRUE(DictationRowText::flipTexts(rowEntry("Same", "same", true)));
}

TEST_F(DictationRowTest, TheFlipButtonShowsTheEntrysSide)
{
    auto& shown = show(rowEntry("Send it later.", "send it now"));
    ASSERT_NE(shown.flipButton(), nullptr);
    EXPECT_EQ(shown.flipButton()->look().label, "AI");
    EXPECT_EQ(shown.flipButton()->look().icon, &WMIcon::undo());
    EXPECT_EQ(shown.flipButton()->accessibleName(), "Show AI edits");

    auto flipped = shown.entry();
    flipped.showRaw = true;
    shown.setEntry(flipped);
    EXPECT_TRUE(shown.flipButton()->look().showingRaw);
    EXPECT_EQ(shown.flipButton()->look().icon, &WMIcon::sparkle());
    EXPECT_EQ(shown.flipButton()->accessibleName(), "Show the cleaned-up text");

    stage.click(KitStage::centreOf(*shown.flipButton(), stage.root));
    EXPECT_EQ(commands.flipped, std::vector<QUuid> { shown.entry().id });
}

TEST_F(DictationRowTest, ARawBornEntryWithEqualTextsHasNoFlip)
{
    auto& shown = show(rowEntry("as said", "as said", true));
    EXPECT_TRUE(shown.flipButton()->isHidden());
    EXPECT_EQ(shown.moreButton()->x() - (shown.copyButton()->x() + shown.copyButton()->width()), 12);
}

TEST_F(DictationRowTest, TheCompactFlipIsAGlyphButtonWithTheTableTexts)
{
    auto& shown = show(rowEntry("Polished.", "polished", true), true, AIButtonVariant::compactUndo);
    ASSERT_NE(shown.compactFlipButton(), nullptr);
    EXPECT_EQ(shown.flipButton(), nullptr);
    EXPECT_EQ(shown.compactFlipButton()->glyph(), "↩");
    EXPECT_EQ(shown.compactFlipButton()->accessibleName(), "Show the exact transcription");
}

TEST_F(DictationRowTest, CopyTakesTheSideShown)
{
    auto& shown = show(rowEntry("Clean text.", "raw text"));
    stage.click(KitStage::centreOf(*shown.copyButton(), stage.root));
    auto flipped = shown.entry();
    flipped.showRaw = true;
    shown.setEntry(flipped);
    stage.click(KitStage::centreOf(*shown.copyButton(), stage.root));
    EXPECT_EQ(commands.copied, (std::vector<std::string> { "Clean text.", "raw text" }));
    EXPECT_EQ(shown.copyButton()->toolTip(), "Copy this text");
    EXPECT_EQ(shown.copyButton()->accessibleName(), "Copy this dictation");
    EXPECT_EQ(shown.moreButton()->toolTip(), "More actions");
    EXPECT_EQ(shown.moreButton()->accessibleName(), "More actions for this dictation");
}

TEST_F(DictationRowTest, MenuItemsFollowTheKindOfTake)
{
    show(rowEntry("Clean.", "clean"));
    EXPECT_EQ(
        menuLabels(), (std::vector<std::string> { "↺ Retry transcription", "↓ Extract audio", "✕ Delete" }));
    auto items = row->moreItems();
    EXPECT_FALSE(items[0].destructive);
    EXPECT_TRUE(items[2].destructive);

    auto selection = rowEntry("Polished selection.", "selection");
    selection.source = "selection";
    row->setEntry(selection);
    EXPECT_EQ(menuLabels(), std::vector<std::string> { "✕ Delete" });
    EXPECT_TRUE(row->metaLine().text().contains("TEXT · "));
}

TEST_F(DictationRowTest, RetryAndExtractRunTheirServices)
{
    show(rowEntry("Clean.", "clean"));
    chooseFromMenu("↺ Retry transcription");
    EXPECT_EQ(commands.retried, std::vector<QUuid> { row->entry().id });
    chooseFromMenu("↓ Extract audio");
    EXPECT_EQ(appState.state.toast(), "No audio saved for this take");
}

TEST_F(DictationRowTest, DeleteOnlyAfterConfirmation)
{
    show(rowEntry("Clean.", "clean"));
    chooseFromMenu("✕ Delete");
    ASSERT_TRUE(appState.state.confirm());
    const auto& request = *appState.state.confirm();
    EXPECT_EQ(request.title, "Delete this dictation?");
    EXPECT_EQ(request.message,
        "Deletes this History item and its saved audio and troubleshooting files. Text you already pasted "
        "stays "
        "where you pasted it.");
    EXPECT_EQ(request.confirmLabel, "Delete");
    EXPECT_EQ(request.confirmKind, ToyButtonKind::danger);
    appState.state.setConfirm(std::nullopt);
    EXPECT_TRUE(commands.deleted.empty());

    chooseFromMenu("✕ Delete");
    auto confirmed = *appState.state.confirm();
    row.reset();
    confirmed.action();
    ASSERT_EQ(commands.deleted.size(), 1U);
}

TEST_F(DictationRowTest, WithoutActionsOnlyTextAndMeta)
{
    auto& shown = show(rowEntry("Clean.", "clean"), false);
    EXPECT_EQ(shown.copyButton(), nullptr);
    EXPECT_EQ(shown.moreButton(), nullptr);
    EXPECT_EQ(shown.flipButton(), nullptr);
    EXPECT_EQ(shown.metaLine().width(), 440 - 28);
}

TEST_F(DictationRowTest, TheHeightFollowsTheTextLayout)
{
    auto shortEntry = rowEntry("One line.", "");
    std::string many;
    for (int i = 0; i < 60; ++i) {
        many += "several words ";
    }
    auto longEntry = rowEntry(many, "");
    int oneLine = DictationRow::heightFor(shortEntry, AIButtonVariant::wide, true, 440);
    int wrapped = DictationRow::heightFor(longEntry, AIButtonVariant::wide, true, 440);
    EXPECT_GE(oneLine, 15 + 29 + 15);
    EXPECT_GT(wrapped, oneLine + 40);
    EXPECT_GT(wrapped, DictationRow::heightFor(longEntry, AIButtonVariant::wide, true, 700));
}

} // namespace
} // namespace tessary
