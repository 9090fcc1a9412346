#include "Components/KitColor.h"
#include "Components/KitText.h"
#include "Components/MainWindowTestStage.h"
#include "Components/ToyButton.h"
#include "Data/WavEncoder.h"
#include "Pages/ExportMenu.h"
#include "Pages/ExportMenuItem.h"
#include "Pages/RowDeleteButton.h"
#include "Pages/TranscribeDropTarget.h"
#include "Pages/TranscribePageFixture.h"
#include "Pages/TranscriptPanel.h"
#include "Pages/TranscriptRowView.h"
#include "Theme/Theme.h"
#include "support/TemporaryFolder.h"

#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTest>

#include <fstream>

namespace tessary {
namespace {

using testing::drainMainLoop;
using testing::nearColor;
using testing::TranscribePageTest;

class TranscribeDropTest : public TranscribePageTest {
public:
    QUrl file(const std::string& name, const std::string& bytes)
    {
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return QUrl::fromLocalFile(QString::fromStdString((folder / name).string()));
    }

    QUrl directory(const std::string& name)
    {
        std::filesystem::create_directories(folder / name);
        return QUrl::fromLocalFile(QString::fromStdString((folder / name).string()));
    }

protected:
    // Drops the links on the middle of the drop zone as the window system delivers a drop: a drag enters
    // the widget under the pointer and climbs to the first one that takes it; only that one gets the drop.
    // True when the drop was taken.
    bool drop(const QList<QUrl>& urls)
    {
        QMimeData data;
        data.setUrls(urls);
        QWidget& zone = page->dropTarget();
        QPoint middle = zone.rect().center();
        QWidget* under = zone.childAt(middle);
        QWidget& receiver = under ? *under : zone;
        QPointF at = receiver.mapFrom(&zone, QPointF(middle));
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        enter.setAccepted(false);
        QApplication::sendEvent(&receiver, &enter);
        EXPECT_TRUE(enter.isAccepted()) << "a drag of links is welcome";
        EXPECT_TRUE(page->dropTarget().isHovering());
        QDropEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        event.setAccepted(false);
        QApplication::sendEvent(&receiver, &event);
        EXPECT_FALSE(page->dropTarget().isHovering());
        return event.isAccepted();
    }

    std::vector<std::string> startedNames() const
    {
        std::vector<std::string> names;
        for (const auto& path : started) {
            names.push_back(path.filename().string());
        }
        return names;
    }

    static std::string wav() { return WavEncoder::encode16kMono(std::vector<float>(800, 0.1F)); }
    static std::string m4a()
    {
        return std::string("\x00\x00\x00\x18", 4) + "ftypM4A " + std::string(4, '\0') + "M4A isom"
            + std::string(32, '\0');
    }

    ::tessary::testing::TemporaryFolder folder { "transcribe-drop" };
};

TEST_F(TranscribeDropTest, EachDropStartsItsMediaInOrderAndReportsWhatItSkipped)
{
    struct Case {
        const char* label;
        std::function<QList<QUrl>(TranscribeDropTest&)> urls;
        std::vector<std::string> started;
        std::string toast;
        bool taken;
    };
    const std::vector<Case> cases {
        { "two media and a PDF",
            [](auto& t) {
                return QList<QUrl> { t.file("a.m4a", m4a()), t.file("b.wav", wav()),
                    t.file("c.pdf", "%PDF-1.4\n%%EOF\n") };
            },
            { "a.m4a", "b.wav" }, "1 file skipped — not audio or video", true },
        { "two folders",
            [](auto& t) {
                return QList<QUrl> { t.directory("one"), t.directory("two") };
            },
            {}, "2 files skipped — not audio or video", false },
        { "one text file", [](auto& t) { return QList<QUrl> { t.file("x.txt", "plain words\n") }; }, {},
            "That isn't an audio or video file", false },
        { "nothing", [](auto&) { return QList<QUrl> {}; }, {}, "", false },
        { "text named talk.mp3 and a link",
            [](auto& t) {
                return QList<QUrl> { t.file("talk.mp3", "only some text here\n"),
                    QUrl("https://example.com/talk.mp3"), t.file("b.wav", wav()) };
            },
            { "b.wav" }, "2 files skipped — not audio or video", true },
        { "random bytes named x.mp3",
            [](auto& t) { return QList<QUrl> { t.file("x.mp3", std::string("\x01\x9A\x33\x07\xE1", 5)) }; },
            { "x.mp3" }, "Transcribing, all on this computer", true },
    };
    for (const Case& c : cases) {
        started.clear();
        test.state.setToast(std::nullopt);
        bool taken = drop(c.urls(*this));
        EXPECT_EQ(startedNames(), c.started) << c.label;
        EXPECT_EQ(toast(), c.toast) << c.label;
        EXPECT_EQ(taken, c.taken) << c.label;
    }
}

TEST_F(TranscribeDropTest, BrowsingStartsTheChosenFilesInThePanelsOrderAndCancellingNothing)
{
    chooser.answerPaths({ folder / "3.mp3", folder / "1.wav", folder / "2.mov" });
    page->dropTarget().browseButton().click();
    ASSERT_EQ(chooser.openRequests().size(), 1U);
    const auto& request = chooser.openRequests().front();
    EXPECT_EQ(request.title, "Choose audio or video to transcribe");
    EXPECT_TRUE(request.allowsMultipleSelection);
    ASSERT_EQ(request.nameFilters.size(), 1U);
    EXPECT_NE(request.nameFilters.front().find("*.mp3"), std::string::npos);
    EXPECT_EQ(startedNames(), (std::vector<std::string> { "3.mp3", "1.wav", "2.mov" }));

    started.clear();
    test.state.setToast(std::nullopt);
    chooser.answerCancel();
    stage.click(stage.centreOf(page->dropTarget(), stage.root) + QPoint(0, -40));
    EXPECT_EQ(chooser.openRequests().size(), 2U);
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(toast(), "");
}

class TranscribeRowActionsTest : public TranscribePageTest { };

TEST_F(TranscribeRowActionsTest, StoppingARegisteredRunRemovesItsRowAndSaysSo)
{
    QUuid job = running("a.m4a");
    auto rows = page->rows();
    ASSERT_EQ(rows.size(), 1U);
    rows.front()->stopButton().click();
    drainMainLoop();
    EXPECT_EQ(item(job), nullptr);
    EXPECT_TRUE(page->rows().empty());
    EXPECT_EQ(toast(), "Stopped — nothing was saved for \"a.m4a\"");
}

TEST_F(TranscribeRowActionsTest, StoppingAJobWithoutARunChangesNothing)
{
    QUuid job = store().begin("b.wav", 0, "en", TranscriptPhase::queued);
    drainMainLoop();
    page->rows().front()->stopButton().click();
    EXPECT_NE(item(job), nullptr);
    EXPECT_EQ(page->rows().size(), 1U);
    EXPECT_EQ(toast(), "");
}

TEST_F(TranscribeRowActionsTest, DeletingAsksFirstAndOnlyConfirmRemovesAndSaves)
{
    ::tessary::testing::TemporaryFolder source("transcribe-source");
    std::ofstream(source / "talk.m4a") << "audio";
    QUuid id = finished("talk.m4a");
    store().flushPendingSave();

    page->requestDelete(*item(id));
    ASSERT_TRUE(test.state.confirm().has_value());
    ConfirmRequest request = *test.state.confirm();
    EXPECT_EQ(request.title, "Delete \"talk.m4a\"?");
    EXPECT_EQ(
        request.message, "The transcript is removed from this list. The original file stays where it is.");
    EXPECT_EQ(request.confirmLabel, "Delete");
    EXPECT_EQ(request.confirmKind, ToyButtonKind::danger);
    EXPECT_FALSE(request.id.isNull());
    EXPECT_NE(item(id), nullptr) << "asking removes nothing";

    test.state.setConfirm(std::nullopt);
    EXPECT_NE(item(id), nullptr) << "Cancel keeps the row";

    request.action();
    drainMainLoop();
    EXPECT_EQ(item(id), nullptr);
    EXPECT_TRUE(page->rows().empty());
    EXPECT_FALSE(page->emptyText().isHidden());
    store().flushPendingSave();
    EXPECT_TRUE(std::filesystem::exists(source / "talk.m4a"));
    EXPECT_EQ(toast(), "");
}

TEST_F(TranscribeRowActionsTest, OnlyAFinishedRowOpensAndBackReturnsToTheList)
{
    QUuid done = finished("done.wav");
    running("busy.wav");
    auto rows = page->rows();
    ASSERT_EQ(rows.size(), 2U);
    rows.front()->activate();
    EXPECT_FALSE(page->openedID().has_value()) << "a running job does not open";
    EXPECT_TRUE(page->showsList());

    stage.click(stage.centreOf(*rows.back(), stage.root));
    EXPECT_EQ(page->openedID(), done);
    EXPECT_FALSE(page->showsList());
    ASSERT_NE(page->panel(), nullptr);
    page->backButton().click();
    EXPECT_FALSE(page->openedID().has_value());
    EXPECT_TRUE(page->showsList());
}

TEST_F(TranscribeRowActionsTest, AnOpenedTranscriptThatLeavesTheStoreGivesBackTheList)
{
    QUuid id = finished("gone.wav");
    page->open(*item(id));
    page->setShowExport(true);
    ASSERT_NE(page->exportMenu(), nullptr);
    store().deleteItem(id);
    drainMainLoop();
    EXPECT_TRUE(page->showsList());
    EXPECT_EQ(page->exportMenu(), nullptr);
}

class TranscribeExportTest : public TranscribePageTest {
protected:
    void openWithMenu(const QUuid& id)
    {
        page->open(*item(id));
        drainMainLoop();
        page->panel()->exportButton().click();
        drainMainLoop();
        ASSERT_NE(page->exportMenu(), nullptr);
    }

    void pick(const QString& label)
    {
        ExportMenuItem* entry = page->exportMenu()->item(label);
        ASSERT_NE(entry, nullptr);
        entry->click();
        drainMainLoop();
    }

    static std::string read(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    }

    ::tessary::testing::TemporaryFolder out { "transcribe-export" };
};

TEST_F(TranscribeExportTest, TheMenuOffersTheFormatsInOrderAndAPickWritesTheShownText)
{
    QUuid id = finished("talk.m4a", "Clean text.", "um clean text");
    openWithMenu(id);
    std::vector<QString> labels;
    for (auto* entry : page->exportMenu()->items()) {
        labels.push_back(entry->label());
        EXPECT_EQ(entry->labelColor(), Theme::ink());
    }
    EXPECT_EQ(labels, (std::vector<QString> { "PDF", "Markdown", "DOCX", "Text" }));

    chooser.answerPath(out / "talk.md");
    pick("Markdown");
    EXPECT_EQ(page->exportMenu(), nullptr) << "a pick closes the menu";
    EXPECT_EQ(read(out / "talk.md"), "# talk\n\nClean text.\n");
    EXPECT_EQ(toast(), "Exported as Markdown");

    page->panel()->flip();
    drainMainLoop();
    page->panel()->exportButton().click();
    chooser.answerPath(out / "raw.txt");
    pick("Text");
    EXPECT_NE(read(out / "raw.txt").find("um clean text"), std::string::npos);
    EXPECT_EQ(read(out / "raw.txt").find("Clean text."), std::string::npos);
}

TEST_F(TranscribeExportTest, WithoutRawTextTheCleanTextIsExportedWhateverTheFlag)
{
    QUuid id = finished("memo.wav", "Only clean.");
    store().toggleRaw(id);
    openWithMenu(id);
    chooser.answerPath(out / "memo.txt");
    pick("Text");
    EXPECT_NE(read(out / "memo.txt").find("Only clean."), std::string::npos);
    EXPECT_EQ(toast(), "Exported as Text");
}

TEST_F(TranscribeExportTest, ACancelledPanelIsSilentAndAFailedWriteSaysSo)
{
    QUuid id = finished("talk.m4a");
    openWithMenu(id);
    chooser.answerCancel();
    pick("PDF");
    EXPECT_EQ(toast(), "");
    EXPECT_TRUE(std::filesystem::is_empty(out.path()));

    page->panel()->exportButton().click();
    chooser.answerPath(out / "missing-folder" / "deeper" / "x.md");
    std::filesystem::create_directories(out / "missing-folder");
    std::ofstream(out / "missing-folder" / "deeper") << "a file where a folder should be";
    pick("Markdown");
    EXPECT_EQ(toast(), "Couldn't export that file");
    EXPECT_EQ(page->exportMenu(), nullptr);
    EXPECT_NE(item(id), nullptr);
}

TEST_F(TranscribeExportTest, EscapeAClickOutsideBackAndAnotherTranscriptEachCloseTheMenu)
{
    QUuid first = finished("first.wav");
    QUuid second = finished("second.wav");

    openWithMenu(first);
    QTest::keyClick(stage.root.window(), Qt::Key_Escape);
    EXPECT_EQ(page->exportMenu(), nullptr) << "Escape";
    EXPECT_FALSE(page->showExport());

    page->panel()->exportButton().click();
    ASSERT_NE(page->exportMenu(), nullptr);
    stage.click(QPoint(4, 4));
    drainMainLoop();
    EXPECT_EQ(page->exportMenu(), nullptr) << "a click outside";

    page->panel()->exportButton().click();
    page->goBack();
    EXPECT_FALSE(page->showExport()) << "back";

    openWithMenu(second);
    page->open(*item(first));
    EXPECT_FALSE(page->showExport()) << "another transcript";
    EXPECT_EQ(page->exportMenu(), nullptr);

    page->panel()->exportButton().click();
    page->panel()->exportButton().click();
    EXPECT_EQ(page->exportMenu(), nullptr) << "two clicks";
}

TEST(TranscribeMenuPlacementTest, TheMenuLinesUpWithTheButtonAndStaysInsideThePage)
{
    struct Case {
        QRectF anchor;
        double width;
        QPointF origin;
    };
    const std::vector<Case> cases {
        { { 300, 40, 100, 30 }, 400, { 260, 78 } },
        { { 200, 10, 90, 30 }, 400, { 158, 48 } },
        { { 20, 10, 60, 30 }, 400, { 8, 48 } },
        { { 60, 10, 80, 30 }, 140, { 8, 48 } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TranscribeView::exportMenuOrigin(c.anchor, c.width), c.origin) << c.width;
    }
}

class TranscribeNarrowPageTest : public TranscribePageTest {
protected:
    TranscribeNarrowPageTest()
        : TranscribePageTest({ 400, 760 })
    {
    }
};

TEST_F(TranscribeNarrowPageTest, TheOpenMenuSitsUnderTheButtonInsideThePage)
{
    QUuid id = finished("talk.m4a");
    page->open(*item(id));
    drainMainLoop();
    page->panel()->exportButton().click();
    ASSERT_NE(page->exportMenu(), nullptr);
    QRect menu = page->exportMenu()->geometry();
    QRect button(
        page->panel()->exportButton().mapTo(page, QPoint(0, 0)), page->panel()->exportButton().size());
    EXPECT_LE(menu.left(), 260);
    EXPECT_EQ(menu.width(), 132);
    EXPECT_EQ(menu.top(), button.bottom() + 1 + 8);
    EXPECT_EQ(page->exportLayer()->geometry(), page->rect());
}

TEST(TranscribePaneTest, LeavingThePaneAndComingBackShowsTheListWithNothingOpened)
{
    testing::MainWindowStage window;
    FakeFileChooser chooser;
    window.pages.setBuilder(Pane::transcribe, TranscribeView::builder(chooser));
    TranscriptStore& store = window.state().transcripts();
    QUuid id = store.begin("talk.m4a", 0, "en", TranscriptPhase::transcribing);
    store.complete(id, "Words.", std::nullopt, 4, std::nullopt);
    window.state().setPane(Pane::transcribe);
    window.settle();
    auto shownPage = [&window]() -> TranscribeView* {
        for (auto* candidate : window.root->findChildren<TranscribeView*>()) {
            if (candidate->isVisible()) {
                return candidate;
            }
        }
        return nullptr;
    };
    ASSERT_NE(shownPage(), nullptr);
    shownPage()->open(store.items().front());
    shownPage()->setShowExport(true);
    EXPECT_FALSE(shownPage()->showsList());

    window.state().setPane(Pane::home);
    window.settle();
    window.state().setPane(Pane::transcribe);
    window.settle();
    ASSERT_NE(shownPage(), nullptr);
    EXPECT_TRUE(shownPage()->showsList());
    EXPECT_FALSE(shownPage()->openedID().has_value());
    EXPECT_FALSE(shownPage()->showExport());
    EXPECT_EQ(shownPage()->rows().size(), 1U);
}

} // namespace
} // namespace tessary
