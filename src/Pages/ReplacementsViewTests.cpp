#include "Components/IconButton.h"
#include "Components/KitText.h"
#include "Components/ToyButton.h"
#include "Components/WMTextField.h"
#include "Components/WMToggle.h"
#include "Pages/LibraryPagesTestStage.h"
#include "Pages/LibraryRowStack.h"
#include "Pages/ReplacementRowView.h"
#include "Pages/ReplacementsView.h"

#include <QLineEdit>
#include <QTest>

namespace tessary {
namespace {

class ReplacementsViewTest : public testing::LibraryPagesTest {
protected:
    // A freshly made page, as the window builds one each time the pane is shown.
    ReplacementsView& page()
    {
        window.state().setPane(Pane::vocabulary);
        window.settle();
        return show<ReplacementsView>(Pane::replacements);
    }

    static void type(WMTextField& field, const QString& text)
    {
        // A paste can bring line breaks that no key types.
        field.editor().setText(text);
        Q_EMIT field.editor().textEdited(text);
    }

    void seed(std::vector<ReplacementRow> rows)
    {
        replacements.setRows(std::move(rows));
        advance(1);
    }

    static ReplacementRow rule(std::string trigger, std::string expansion, bool enabled = true)
    {
        return { QUuid::createUuid(), std::move(trigger), std::move(expansion), enabled };
    }

    ReplacementRowView& rowView(ReplacementsView& view, std::size_t index)
    {
        return *static_cast<ReplacementRowView*>(view.rows().rows().at(index));
    }
};

TEST_F(ReplacementsViewTest, AddingTakesTheTrimmedDraftsFromAddOrReturnInTheExpansion)
{
    enum class Submit { addButton, expansionReturn, triggerReturn };
    struct Case {
        const char* trigger;
        const char* expansion;
        Submit how;
        bool adds;
        const char* storedTrigger;
        const char* storedExpansion;
    };
    const std::vector<Case> cases {
        { "   ", "https://example.org", Submit::addButton, false, "", "" },
        { " \n", "text", Submit::expansionReturn, false, "", "" },
        { "my site", "", Submit::addButton, true, "my site", "" },
        { "  my link \n", "  https://example.org/me  ", Submit::expansionReturn, true, "my link",
            "https://example.org/me" },
        { "my link", "ignored", Submit::triggerReturn, false, "", "" },
        { "sig", "Best, Ana", Submit::addButton, true, "sig", "Best, Ana" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.trigger);
        seed({ rule("sig", "Kind regards") });
        window.state().setToast(std::nullopt);
        auto& view = page();
        type(view.triggerField(), QString::fromUtf8(test.trigger));
        type(view.expansionField(), QString::fromUtf8(test.expansion));
        switch (test.how) {
        case Submit::addButton:
            view.addButton().click();
            break;
        case Submit::expansionReturn:
            QTest::keyClick(&view.expansionField().editor(), Qt::Key_Return);
            break;
        case Submit::triggerReturn:
            QTest::keyClick(&view.triggerField().editor(), Qt::Key_Return);
            break;
        }
        // The toast shows for 1.7 seconds, so the clock stands still here.
        testing::drainMainLoop();
        const auto& rows = replacements.rows();
        if (!test.adds) {
            EXPECT_EQ(rows.size(), 1U);
            EXPECT_EQ(view.trigger(), QString::fromUtf8(test.trigger));
            EXPECT_EQ(view.expansion(), QString::fromUtf8(test.expansion));
            EXPECT_EQ(window.state().toast(), std::nullopt);
            continue;
        }
        ASSERT_EQ(rows.size(), 2U);
        EXPECT_EQ(rows.back().trigger, test.storedTrigger);
        EXPECT_EQ(rows.back().expansion, test.storedExpansion);
        EXPECT_TRUE(rows.back().enabled);
        EXPECT_TRUE(view.trigger().isEmpty());
        EXPECT_TRUE(view.expansion().isEmpty());
        EXPECT_TRUE(view.triggerField().editor().text().isEmpty());
        EXPECT_TRUE(view.expansionField().editor().text().isEmpty());
        EXPECT_EQ(window.state().toast(), std::optional<std::string>("Added"));
        ASSERT_EQ(view.rows().rows().size(), 2U);
        EXPECT_EQ(rowView(view, 1).shownTrigger(), QString::fromUtf8(test.storedTrigger));
        EXPECT_TRUE(rowView(view, 1).isLast());
        EXPECT_FALSE(rowView(view, 0).isLast());
    }
}

TEST_F(ReplacementsViewTest, TheSwitchInvertsOnlyItsStoredRule)
{
    seed({ rule("one", "1"), rule("two", "2", false), rule("three", "3") });
    auto& view = page();
    QWidget* second = view.rows().rows().at(1);
    rowView(view, 1).toggle().click();
    window.settle();
    EXPECT_TRUE(replacements.rows()[0].enabled);
    EXPECT_TRUE(replacements.rows()[1].enabled);
    EXPECT_TRUE(replacements.rows()[2].enabled);
    EXPECT_EQ(view.rows().rows().at(1), second);
    EXPECT_EQ(window.state().toast(), std::nullopt);

    // The switch inverts what is stored, whatever it showed.
    auto rows = replacements.rows();
    rows[1].enabled = false;
    replacements.setRows(rows);
    testing::drainMainLoop();
    rowView(view, 1).toggle().click();
    window.settle();
    EXPECT_TRUE(replacements.rows()[1].enabled);
    EXPECT_EQ(rowView(view, 1).toggle().knobOffset(), WMToggle::knobOn);
}

TEST_F(ReplacementsViewTest, RemovingTheOnlyRuleAfterConfirmationWritesAnEmptyList)
{
    seed({ rule("sig", "Best, Ana") });
    auto& view = page();
    rowView(view, 0).removeButton().click();
    ASSERT_TRUE(window.state().confirm());
    EXPECT_EQ(window.state().confirm()->title, "Remove \u201Csig\u201D?");
    EXPECT_EQ(window.state().confirm()->confirmKind, ToyButtonKind::danger);
    ConfirmBox* box = dialog();
    ASSERT_NE(box, nullptr);
    box->confirmButton().click();
    EXPECT_FALSE(window.state().confirm());
    EXPECT_TRUE(replacements.rows().empty());
    EXPECT_EQ(window.state().toast(), std::optional<std::string>("Removed"));
    advance(0.3);
    EXPECT_EQ(document("replacements.json").size(), 1U);
    advance(0.2);
    EXPECT_EQ(document("replacements.json"), nlohmann::json::array());
    window.settle();
    EXPECT_TRUE(view.emptyText().isVisible());
    EXPECT_EQ(view.emptyText().text(),
        QStringLiteral(
            "No replacements yet. For example, say \u201Cmy LinkedIn\u201D \u2192 paste your profile link."));
}

TEST_F(ReplacementsViewTest, CancellingLeavesTheListAndTheFile)
{
    seed({ rule("sig", "Best, Ana"), rule("sig", "A second rule with the same trigger") });
    auto before = document("replacements.json");
    ASSERT_EQ(before.size(), 2U);
    auto& view = page();
    rowView(view, 1).removeButton().click();
    ASSERT_TRUE(window.state().confirm());
    ConfirmBox* box = dialog();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->titleText().text(), QStringLiteral("Remove \u201Csig\u201D?"));
    box->cancelButton().click();
    EXPECT_FALSE(window.state().confirm());
    advance(1);
    EXPECT_EQ(replacements.rows().size(), 2U);
    EXPECT_EQ(document("replacements.json"), before);
    EXPECT_EQ(window.state().toast(), std::nullopt);
}

TEST_F(ReplacementsViewTest, TheExpansionGivesWayInItsMiddleBeforeTheTriggerIsCutAtItsEnd)
{
    std::string longExpansion = "https://example.org/" + std::string(200, 'x') + "/end";
    std::string longTrigger = "a trigger phrase that is far too long " + std::string(120, 'y') + " tail";
    seed({ rule("short trigger", longExpansion), rule(longTrigger, "short") });
    auto& view = page();
    auto& first = rowView(view, 0);
    EXPECT_EQ(first.shownTrigger(), QStringLiteral("short trigger"));
    QString expansion = first.shownExpansion();
    EXPECT_TRUE(expansion.startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(expansion.endsWith(QStringLiteral("/end")));
    EXPECT_TRUE(expansion.contains(QChar(0x2026)));

    auto& second = rowView(view, 1);
    QString trigger = second.shownTrigger();
    EXPECT_TRUE(trigger.startsWith(QStringLiteral("a trigger phrase")));
    EXPECT_TRUE(trigger.endsWith(QChar(0x2026)));
    EXPECT_TRUE(second.shownExpansion().isEmpty() || second.shownExpansion() == QString(QChar(0x2026)));
}

} // namespace
} // namespace tessary
