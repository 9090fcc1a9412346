#include "Components/IconButton.h"
#include "Components/KitText.h"
#include "Components/ToyButton.h"
#include "Components/WMTextField.h"
#include "Pages/LibraryPagesTestStage.h"
#include "Pages/LibraryRowStack.h"
#include "Pages/VocabRowView.h"
#include "Pages/VocabularyView.h"
#include "Theme/FittedText.h"

#include <QLineEdit>
#include <QTest>

namespace tessary {
namespace {

class VocabularyViewTest : public testing::LibraryPagesTest {
protected:
    VocabularyViewTest()
    {
        EngineActions actions;
        actions.addVocabulary = [this](const std::string& word) {
            added.push_back(word);
            // The live command rebuilds the engine's words from the store, so the word must be there.
            storedAtAdd = std::any_of(vocabulary.rows().begin(), vocabulary.rows().end(),
                [&word](const VocabRow& row) { return row.word == word; });
        };
        actions.removeVocabulary = [this](QUuid id) {
            removed.push_back(id);
            goneAtRemove = std::none_of(vocabulary.rows().begin(), vocabulary.rows().end(),
                [&id](const VocabRow& row) { return row.id == id; });
        };
        window.state().setActions(actions);
    }

    // A freshly made page, as the window builds one each time the pane is shown.
    VocabularyView& page()
    {
        window.state().setPane(Pane::replacements);
        window.settle();
        return show<VocabularyView>(Pane::vocabulary);
    }

    void type(VocabularyView& view, const QString& text)
    {
        // A paste can bring line breaks that no key types.
        view.field().editor().setText(text);
        Q_EMIT view.field().editor().textEdited(text);
    }

    enum class Submit { returnKey, addButton };

    void submit(VocabularyView& view, Submit how)
    {
        if (how == Submit::returnKey) {
            QTest::keyClick(&view.field().editor(), Qt::Key_Return);
        } else {
            view.addButton().click();
        }
        // The toast shows for 1.7 seconds, so the clock stands still here.
        testing::drainMainLoop();
    }

    std::vector<std::string> words() const
    {
        std::vector<std::string> shown;
        for (const VocabRow& row : vocabulary.rows()) {
            shown.push_back(row.word);
        }
        return shown;
    }

    void seed(std::vector<std::string> list)
    {
        std::vector<VocabRow> rows;
        for (auto& word : list) {
            rows.push_back(VocabRow { QUuid::createUuid(), std::move(word), std::nullopt, {} });
        }
        vocabulary.setRows(std::move(rows));
        advance(1);
    }

    std::vector<std::string> added;
    std::vector<QUuid> removed;
    bool storedAtAdd = false;
    bool goneAtRemove = false;
};

TEST_F(VocabularyViewTest, ReturnAndAddTreatTheDraftAlike)
{
    struct Case {
        const char* draft;
        std::vector<std::string> stored;
        const char* fieldAfter;
        std::optional<std::string> toast;
        bool commanded;
    };
    // Against a stored "Tessary".
    const std::vector<Case> cases {
        { "  \n ", { "Tessary" }, "  \n ", std::nullopt, false },
        { "  Quarkus  ", { "Tessary", "Quarkus" }, "", std::nullopt, true },
        { "tessary", { "Tessary" }, "", "Already in your vocabulary", false },
        { "TESSARY", { "Tessary" }, "", "Already in your vocabulary", false },
        { "Tessáry", { "Tessary", "Tessáry" }, "", std::nullopt, true },
    };
    for (Submit how : { Submit::returnKey, Submit::addButton }) {
        for (const Case& test : cases) {
            SCOPED_TRACE(std::string(test.draft) + (how == Submit::returnKey ? " by Return" : " by Add"));
            seed({ "Tessary" });
            window.state().setToast(std::nullopt);
            added.clear();
            auto& view = page();
            type(view, QString::fromUtf8(test.draft));
            submit(view, how);
            EXPECT_EQ(words(), test.stored);
            EXPECT_EQ(view.field().editor().text(), QString::fromUtf8(test.fieldAfter));
            EXPECT_EQ(view.draft(), QString::fromUtf8(test.fieldAfter));
            EXPECT_EQ(window.state().toast(), test.toast);
            EXPECT_EQ(added.size(), test.commanded ? 1U : 0U);
        }
    }
}

TEST_F(VocabularyViewTest, AnAddedWordIsStoredBeforeTheCommandAndShownLastAsJustNow)
{
    seed({ "Ana" });
    auto& view = page();
    type(view, QStringLiteral(" Café "));
    submit(view, Submit::returnKey);
    ASSERT_EQ(added, std::vector<std::string> { "Café" });
    EXPECT_TRUE(storedAtAdd);
    auto rows = view.rows().rows();
    ASSERT_EQ(rows.size(), 2U);
    auto* last = static_cast<VocabRowView*>(rows.back());
    EXPECT_EQ(last->wordText().text(), QStringLiteral("Café"));
    EXPECT_EQ(last->ageText().text(), QStringLiteral("just now"));
    EXPECT_TRUE(last->isLast());
    auto* first = static_cast<VocabRowView*>(rows.front());
    EXPECT_FALSE(first->isLast());
    EXPECT_EQ(first->ageText().text(), QStringLiteral("added earlier"));
}

TEST_F(VocabularyViewTest, RemovingTheOnlyWordAfterConfirmationWritesAnEmptyList)
{
    seed({ "Tessary" });
    QUuid id = vocabulary.rows().front().id;
    auto& view = page();
    EXPECT_FALSE(view.emptyText().isVisible());
    static_cast<VocabRowView*>(view.rows().rows().front())->removeButton().click();
    const auto& request = window.state().confirm();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->title, "Remove \u201CTessary\u201D?");
    EXPECT_EQ(request->message, "You can always add it back later.");
    EXPECT_EQ(request->confirmLabel, "Remove");
    EXPECT_EQ(request->confirmKind, ToyButtonKind::danger);
    ConfirmBox* box = dialog();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->titleText().text(), QStringLiteral("Remove \u201CTessary\u201D?"));
    box->confirmButton().click();
    EXPECT_FALSE(window.state().confirm());
    EXPECT_TRUE(vocabulary.rows().empty());
    EXPECT_EQ(removed, std::vector<QUuid> { id });
    EXPECT_TRUE(goneAtRemove);
    advance(0.3);
    EXPECT_EQ(document("vocabulary.json").size(), 1U);
    advance(0.2);
    EXPECT_EQ(document("vocabulary.json"), nlohmann::json::array());
    window.settle();
    EXPECT_TRUE(view.emptyText().isVisible());
    EXPECT_TRUE(view.rows().rows().empty());
    EXPECT_FALSE(view.rows().hasLeavingRows());
}

TEST_F(VocabularyViewTest, CancellingLeavesTheListAndTheFile)
{
    seed({ "Tessary", "Ana" });
    auto before = document("vocabulary.json");
    ASSERT_EQ(before.size(), 2U);
    auto& view = page();
    static_cast<VocabRowView*>(view.rows().rows().back())->removeButton().click();
    ASSERT_TRUE(window.state().confirm());
    EXPECT_EQ(window.state().confirm()->title,
        "Remove \u201C"
        "Ana"
        "\u201D?");
    ConfirmBox* box = dialog();
    ASSERT_NE(box, nullptr);
    box->cancelButton().click();
    EXPECT_FALSE(window.state().confirm());
    advance(1);
    EXPECT_EQ(words(), (std::vector<std::string> { "Tessary", "Ana" }));
    EXPECT_EQ(document("vocabulary.json"), before);
    EXPECT_TRUE(removed.empty());
}

TEST_F(VocabularyViewTest, NewRowsGrowInAndRemovedOnesFadeOutBeforeTheyGo)
{
    seed({ "Tessary" });
    auto& view = page();
    type(view, QStringLiteral("Quarkus"));
    QTest::keyClick(&view.field().editor(), Qt::Key_Return);
    ASSERT_EQ(view.rows().rows().size(), 2U);
    QWidget* grown = view.rows().rows().back();
    EXPECT_NE(grown->graphicsEffect(), nullptr);
    window.advance(LibraryRowStack::insertDuration + 0.05);
    EXPECT_EQ(grown->graphicsEffect(), nullptr);

    vocabulary.remove(vocabulary.rows().front().id);
    testing::drainMainLoop();
    EXPECT_EQ(view.rows().rows().size(), 1U);
    EXPECT_TRUE(view.rows().hasLeavingRows());
    window.advance(LibraryRowStack::removeDuration + 0.05);
    EXPECT_FALSE(view.rows().hasLeavingRows());
}

TEST_F(VocabularyViewTest, ALongWordIsCutAtItsEndAndLeavesItsAgeAndButtonWhole)
{
    std::string term = "Bundesanstalt für Finanzdienstleistungsaufsicht " + std::string(200, 'x') + " Ende";
    seed({ term });
    auto& view = page();
    auto* row = static_cast<VocabRowView*>(view.rows().rows().front());
    const KitText& word = row->wordText();
    const KitText& age = row->ageText();
    ASSERT_GT(row->width(), 0);
    QString shown = FittedText::fit(word.text(), word.font(), word.width(), 1).text;
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Bundesanstalt")));
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    EXPECT_LT(word.geometry().right(), age.geometry().left());
    EXPECT_GE(age.width(), age.sizeHint().width());
    EXPECT_LE(age.geometry().right(), row->removeButton().geometry().left());
    EXPECT_LE(row->removeButton().geometry().right(), row->width());
}

} // namespace
} // namespace tessary
