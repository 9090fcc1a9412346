#include "Components/ThinScrollBar.h"
#include "Components/ToyButton.h"
#include "Onboarding/LaunchFooter.h"
#include "Onboarding/OnboardingDraftField.h"
#include "Onboarding/OnboardingPagesTestFixture.h"
#include "Onboarding/OnboardingReplacementsStep.h"
#include "Onboarding/OnboardingSavedEntries.h"
#include "Onboarding/OnboardingVocabularyStep.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tessary {
namespace {

using testing::drainMainLoop;

std::vector<std::string> vocabularyWords(const VocabStore& store)
{
    std::vector<std::string> words;
    for (const auto& row : store.rows()) {
        words.push_back(row.word);
    }
    return words;
}

std::vector<std::pair<std::string, std::string>> rules(const ReplacementStore& store)
{
    std::vector<std::pair<std::string, std::string>> shown;
    for (const auto& row : store.rows()) {
        shown.emplace_back(row.trigger, row.expansion);
    }
    return shown;
}

// The remove buttons the grid shows, in entry order.
std::vector<QAbstractButton*> removeButtons(const OnboardingSavedEntries& grid)
{
    std::vector<QAbstractButton*> buttons;
    for (const auto& entry : grid.entries()) {
        buttons.push_back(grid.findChild<QAbstractButton*>(OnboardingSavedEntries::removeID(entry.id)));
    }
    return buttons;
}

class OnboardingVocabularyStepTest : public testing::OnboardingPagesFixture {
protected:
    OnboardingVocabularyStep* page()
    {
        model->setStep(OnboardingStep::vocabulary);
        return host(new OnboardingVocabularyStep(*model, vocabulary, test.state, ticker));
    }

    void save(std::vector<std::string> words)
    {
        std::vector<VocabRow> rows;
        for (auto& word : words) {
            VocabRow row;
            row.word = std::move(word);
            rows.push_back(std::move(row));
        }
        vocabulary.setRows(std::move(rows));
    }

    // Types the draft into the term field and presses Return there.
    void submit(OnboardingVocabularyStep& step, const QString& draft)
    {
        step.termField()->setFocus();
        step.termField()->selectAll();
        QTest::keyClicks(step.termField(), draft);
        QTest::keyClick(step.termField(), Qt::Key_Return);
    }
};

TEST_F(OnboardingVocabularyStepTest, AddsTrimmedNewTermsAndRefusesEmptyOrCaseDuplicates)
{
    struct Case {
        const char* name;
        std::vector<std::string> saved;
        QString draft;
        std::optional<const char*> feedback;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        { "empty", {}, "", OnboardingVocabularyStep::emptyMessage, {} },
        { "blank", { "Tessary" }, "   ", OnboardingVocabularyStep::emptyMessage, { "Tessary" } },
        { "trimmed", {}, "  Acme Corp  ", std::nullopt, { "Acme Corp" } },
        { "other case", { "Tessary" }, "tESSARY", OnboardingVocabularyStep::duplicateMessage, { "Tessary" } },
        { "inner blank", { "NewYork" }, "New York", std::nullopt, { "NewYork", "New York" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        added.clear();
        save(c.saved);
        auto* step = page();
        submit(*step, c.draft);

        EXPECT_EQ(vocabularyWords(vocabulary), c.after);
        if (c.feedback) {
            EXPECT_EQ(step->feedback(), QString::fromUtf8(*c.feedback));
            // A refused add leaves the draft for the user to correct.
            EXPECT_EQ(model->vocabularyDraft(), c.draft.toStdString());
            EXPECT_TRUE(added.empty());
        } else {
            EXPECT_EQ(step->feedback(), std::nullopt);
            EXPECT_EQ(model->vocabularyDraft(), "");
            EXPECT_EQ(added, std::vector { c.after.back() });
            EXPECT_EQ(step->termField()->text(), "");
        }
        TearDown();
    }
}

TEST_F(OnboardingVocabularyStepTest, TheAddButtonFollowsTheTrimmedDraftAndClearsARefusal)
{
    save({ "Tessary" });
    auto* step = page();
    EXPECT_FALSE(step->addButton()->isEnabled());
    model->setVocabularyDraft(" \n ");
    EXPECT_FALSE(step->addButton()->isEnabled());
    model->setVocabularyDraft("TESSARY");
    EXPECT_EQ(step->termField()->text(), "TESSARY");
    ASSERT_TRUE(step->addButton()->isEnabled());
    QTest::mouseClick(step->addButton(), Qt::LeftButton);
    EXPECT_EQ(step->feedback(), QString::fromUtf8(OnboardingVocabularyStep::duplicateMessage));

    model->setVocabularyDraft("Wordmere");
    QTest::mouseClick(step->addButton(), Qt::LeftButton);
    EXPECT_EQ(step->feedback(), std::nullopt);
    EXPECT_EQ(vocabularyWords(vocabulary), (std::vector<std::string> { "Tessary", "Wordmere" }));
    ASSERT_TRUE(vocabulary.rows().back().addedAt.has_value());
    EXPECT_EQ(*vocabulary.rows().back().addedAt, clock.wallNow());
}

TEST_F(OnboardingVocabularyStepTest, TheGridListsSavedTermsInTwoColumnsAndRemovesThem)
{
    auto* step = page();
    OnboardingSavedEntries* grid = step->savedEntries();
    // Nothing saved: no grid at all.
    EXPECT_FALSE(grid->isVisible());
    EXPECT_TRUE(grid->findChildren<QAbstractButton*>().empty());

    save({ "Acme", "Tessary", "Wordmere" });
    drainMainLoop();
    ASSERT_TRUE(grid->isVisible());
    EXPECT_EQ(grid->columns(), 2);
    const auto buttons = removeButtons(*grid);
    ASSERT_EQ(buttons.size(), 3u);
    for (QAbstractButton* button : buttons) {
        ASSERT_NE(button, nullptr);
    }
    // Two columns: the third entry starts a second row under the first.
    EXPECT_EQ(buttons[0]->mapTo(grid, QPoint()).y(), buttons[1]->mapTo(grid, QPoint()).y());
    EXPECT_GT(buttons[2]->mapTo(grid, QPoint()).y(), buttons[0]->mapTo(grid, QPoint()).y());
    const QUuid second = vocabulary.rows()[1].id;
    EXPECT_EQ(buttons[1]->objectName().toStdString(),
        "onboarding.entry.remove." + second.toString(QUuid::WithoutBraces).toUpper().toStdString());
    EXPECT_EQ(buttons[1]->accessibleName(), "Remove Tessary");

    model->setVocabularyDraft("");
    submit(*step, "");
    ASSERT_TRUE(step->feedback().has_value());
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    drainMainLoop();
    EXPECT_EQ(vocabularyWords(vocabulary), (std::vector<std::string> { "Acme", "Wordmere" }));
    EXPECT_EQ(removed, std::vector { second });
    EXPECT_EQ(step->feedback(), std::nullopt);
}

TEST_F(OnboardingVocabularyStepTest, RemovingTheLastTermWritesAnEmptyListToTheStoreFile)
{
    save({ "Tessary" });
    flushSaves();
    ASSERT_EQ(storedFile("vocabulary.json").size(), 1u);
    auto* step = page();

    QTest::mouseClick(removeButtons(*step->savedEntries()).front(), Qt::LeftButton);
    flushSaves();

    EXPECT_EQ(storedFile("vocabulary.json"), nlohmann::json::array());
    EXPECT_FALSE(step->savedEntries()->isVisible());
    EXPECT_TRUE(failures.empty());
}

TEST_F(OnboardingVocabularyStepTest, NextAdvancesWithNothingAddedAndKeepsTheDraft)
{
    auto* step = page();
    model->setVocabularyDraft("half typed");
    QTest::mouseClick(step->footer()->primary(), Qt::LeftButton);
    EXPECT_EQ(model->step(), OnboardingStep::replacements);
    EXPECT_EQ(model->vocabularyDraft(), "half typed");
    EXPECT_TRUE(vocabulary.rows().empty());
}

// The step's view scrolls an interaction area with a thin bar that is there only while the step is taller
// than the window.
TEST_F(OnboardingVocabularyStepTest, TheThinScrollBarShowsOnlyWhileTheStepOverflows)
{
    auto* step = page();
    QScrollBar* bar = step->scrollArea()->verticalScrollBar();
    EXPECT_EQ(std::string(step->scrollArea()->widget()->metaObject()->className()),
        "tessary::OnboardingInteractionArea");
    EXPECT_EQ(std::string(bar->metaObject()->className()), "tessary::ThinScrollBar");
    EXPECT_EQ(bar->width(), ThinScrollBar::barWidth);
    EXPECT_FALSE(bar->isVisible()) << "the step fits the window";

    window->resize(528, 260);
    testing::drainMainLoop();
    EXPECT_TRUE(bar->isVisible()) << "the step is taller than the window";
    EXPECT_GT(bar->maximum(), 0);

    window->resize(528, 552);
    testing::drainMainLoop();
    EXPECT_FALSE(bar->isVisible());
}

class OnboardingReplacementsStepTest : public testing::OnboardingPagesFixture {
protected:
    OnboardingReplacementsStep* page()
    {
        model->setStep(OnboardingStep::replacements);
        return host(new OnboardingReplacementsStep(*model, replacements, ticker));
    }

    void save(std::vector<std::pair<std::string, std::string>> saved)
    {
        std::vector<ReplacementRow> rows;
        for (auto& [trigger, expansion] : saved) {
            ReplacementRow row;
            row.trigger = trigger;
            row.expansion = expansion;
            rows.push_back(std::move(row));
        }
        replacements.setRows(std::move(rows));
    }
};

TEST_F(OnboardingReplacementsStepTest, AddsTrimmedRulesAndRefusesEmptyDraftsOrAPhraseInAnyCase)
{
    using Rules = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* name;
        Rules saved;
        std::string trigger;
        std::string expansion;
        std::optional<const char*> feedback;
        Rules after;
    };
    const Case cases[] = {
        { "both empty", {}, "", "", OnboardingReplacementsStep::emptyMessage, {} },
        { "phrase blank", {}, " \n", "text", OnboardingReplacementsStep::emptyMessage, {} },
        { "replacement blank", {}, "sig", "  ", OnboardingReplacementsStep::emptyMessage, {} },
        { "trimmed", {}, "  my sig ", "\nBest, Sam  ", std::nullopt, { { "my sig", "Best, Sam" } } },
        { "phrase in other case", { { "My Sig", "Best" } }, "my SIG", "Cheers",
            OnboardingReplacementsStep::duplicateMessage, { { "My Sig", "Best" } } },
        { "same replacement twice", { { "sig", "Best, Sam" } }, "signature", "Best, Sam", std::nullopt,
            { { "sig", "Best, Sam" }, { "signature", "Best, Sam" } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        save(c.saved);
        auto* step = page();
        model->setReplacementTriggerDraft(c.trigger);
        model->setReplacementExpansionDraft(c.expansion);
        step->expansionField()->setFocus();
        QTest::keyClick(step->expansionField(), Qt::Key_Return);

        EXPECT_EQ(rules(replacements), c.after);
        EXPECT_EQ(model->step(), OnboardingStep::replacements);
        if (c.feedback) {
            EXPECT_EQ(step->feedback(), QString::fromUtf8(*c.feedback));
            EXPECT_EQ(model->replacementTriggerDraft(), c.trigger);
            EXPECT_EQ(model->replacementExpansionDraft(), c.expansion);
        } else {
            EXPECT_EQ(step->feedback(), std::nullopt);
            EXPECT_EQ(model->replacementTriggerDraft(), "");
            EXPECT_EQ(model->replacementExpansionDraft(), "");
            EXPECT_TRUE(replacements.rows().back().enabled);
        }
        TearDown();
    }
}

TEST_F(OnboardingReplacementsStepTest, ReturnInThePhraseFieldDoesNothing)
{
    auto* step = page();
    model->setReplacementTriggerDraft("sig");
    model->setReplacementExpansionDraft("Best, Sam");
    step->triggerField()->setFocus();
    QTest::keyClick(step->triggerField(), Qt::Key_Return);
    EXPECT_TRUE(replacements.rows().empty());
    EXPECT_EQ(step->feedback(), std::nullopt);
    EXPECT_EQ(model->step(), OnboardingStep::replacements);

    ASSERT_TRUE(step->addButton()->isEnabled());
    model->setReplacementExpansionDraft(" ");
    EXPECT_FALSE(step->addButton()->isEnabled());
}

TEST_F(OnboardingReplacementsStepTest, TheGridListsRulesInOneColumnAndRemovingTheLastWritesAnEmptyList)
{
    auto* step = page();
    EXPECT_FALSE(step->savedEntries()->isVisible());
    save({ { "sig", "Best, Sam" }, { "addr", "1 Main St" } });
    flushSaves();
    OnboardingSavedEntries* grid = step->savedEntries();
    ASSERT_TRUE(grid->isVisible());
    EXPECT_EQ(grid->columns(), 1);
    ASSERT_EQ(grid->entries().size(), 2u);
    EXPECT_EQ(grid->entries()[0].text, QStringLiteral("sig \u2192 Best, Sam"));
    auto buttons = removeButtons(*grid);
    EXPECT_GT(buttons[1]->mapTo(grid, QPoint()).y(), buttons[0]->mapTo(grid, QPoint()).y());

    QTest::mouseClick(buttons[0], Qt::LeftButton);
    drainMainLoop();
    QTest::mouseClick(removeButtons(*grid).front(), Qt::LeftButton);
    flushSaves();
    EXPECT_TRUE(replacements.rows().empty());
    EXPECT_EQ(storedFile("replacements.json"), nlohmann::json::array());
    EXPECT_FALSE(grid->isVisible());
    // Removing a replacement calls no application command.
    EXPECT_TRUE(removed.empty());
}

TEST_F(OnboardingReplacementsStepTest, NextGoesToTheTipsWithNothingAddedAndKeepsTheDrafts)
{
    auto* step = page();
    model->setReplacementTriggerDraft("sig");
    QTest::mouseClick(step->footer()->primary(), Qt::LeftButton);
    EXPECT_EQ(model->step(), OnboardingStep::tips);
    EXPECT_EQ(model->pageDirection(), OnboardingModel::PageDirection::forward);
    EXPECT_EQ(model->replacementTriggerDraft(), "sig");
    EXPECT_TRUE(replacements.rows().empty());
}

} // namespace
} // namespace tessary
