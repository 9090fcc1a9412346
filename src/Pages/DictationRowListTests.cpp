#include "Components/FakeFileChooser.h"
#include "Components/MainWindowTestStage.h"
#include "Components/RowTextButton.h"
#include "Pages/AudioExtractor.h"
#include "Pages/DictationRow.h"
#include "Pages/DictationRowList.h"
#include "support/TemporaryFolder.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace tessary {
namespace {

std::vector<DictationEntry> manyRowEntries(int count)
{
    std::vector<DictationEntry> entries(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        entries[static_cast<std::size_t>(i)].polished = "Take number " + std::to_string(i) + ".";
        entries[static_cast<std::size_t>(i)].raw = "take number " + std::to_string(i);
    }
    return entries;
}

// The main window showing the history pane as one list of rows.
class DictationRowListTest : public ::testing::Test {
protected:
    void showList(std::vector<DictationEntry> entries)
    {
        window.pages.setBuilder(Pane::history, [this, entries](const PageInputs& inputs) {
            auto page = std::make_unique<QWidget>();
            auto* layout = new QVBoxLayout(page.get());
            layout->setContentsMargins(0, 0, 0, 0);
            list = new DictationRowList(inputs.ticker, inputs.state, extractor, AIButtonVariant::wide);
            list->setEntries(entries);
            layout->addWidget(list);
            return page;
        });
        window.state().setPane(Pane::history);
        window.settle();
        ASSERT_NE(list, nullptr);
    }

    void scrollTo(int value)
    {
        window.root->scrollArea().verticalScrollBar()->setValue(value);
        window.settle();
    }

    testing::MainWindowStage window;
    testing::TemporaryFolder data { "row-list-data" };
    FakeFileChooser chooser;
    AudioExtractor extractor { chooser, data.path() };
    DictationRowList* list = nullptr;
};

TEST_F(DictationRowListTest, TenThousandEntriesBuildOnlyTheRowsOnScreen)
{
    auto entries = manyRowEntries(10'000);
    showList(entries);
    std::size_t built = list->builtRowCount();
    EXPECT_GT(built, 0U);
    EXPECT_LT(built, 60U);
    EXPECT_NE(list->rowFor(entries.front().id), nullptr);
    EXPECT_EQ(list->rowFor(entries.back().id), nullptr);
    EXPECT_GT(list->height(), 10'000 * 50);

    scrollTo(window.root->scrollArea().verticalScrollBar()->maximum());
    EXPECT_LT(list->builtRowCount(), 60U);
    EXPECT_EQ(list->rowFor(entries.front().id), nullptr);
    EXPECT_NE(list->rowFor(entries.back().id), nullptr);
}

TEST_F(DictationRowListTest, RowsAreTwelveApartAndKeyedByEntry)
{
    auto entries = manyRowEntries(3);
    showList(entries);
    const auto& tops = list->rowTops();
    ASSERT_EQ(tops.size(), 3U);
    auto* first = list->rowFor(entries[0].id);
    auto* second = list->rowFor(entries[1].id);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(second->y() - (first->y() + first->height()), 12);

    entries[1].polished = "A retried take with new text.";
    list->setEntries(entries);
    EXPECT_EQ(list->rowFor(entries[1].id), second);
    EXPECT_EQ(second->entry().polished, "A retried take with new text.");
}

TEST_F(DictationRowListTest, TheMenuAnchorIsTheMoreButtonsFrameInTheWindow)
{
    auto entries = manyRowEntries(4);
    showList(entries);
    scrollTo(40);
    auto* row = list->rowFor(entries[2].id);
    ASSERT_NE(row, nullptr);
    auto* more = row->moreButton();
    QRectF expected(QPointF(more->mapTo(window.root.get(), QPoint(0, 0))), QSizeF(more->size()));
    more->click();
    ASSERT_TRUE(window.state().moreMenu());
    EXPECT_EQ(window.state().moreMenu()->anchor, expected);
    EXPECT_EQ(row->anchor(), expected);
    EXPECT_GT(expected.left(), 200);
}

} // namespace
} // namespace tessary
