#include "Components/QtFileChooser.h"
#include "support/TemporaryFolder.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace tessary {
namespace {

using tessary::testing::TemporaryFolder;

// Runs `answer` on the dialog once it is shown modally, from the event loop the dialog runs.
void whenDialogShows(std::function<void(QFileDialog&)> answer)
{
    auto timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer = std::move(answer)] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        timer->stop();
        timer->deleteLater();
        answer(*dialog);
    });
    timer->start();
}

TEST(QtFileChooser, SavePanelShowsTheRequestAndAnswersTheChosenPath)
{
    TemporaryFolder folder;
    QtFileChooser chooser;
    QString title;
    QString directory;
    QStringList selected;
    bool readOnly = true;
    whenDialogShows([&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        directory = dialog.directory().absolutePath();
        selected = dialog.selectedFiles();
        readOnly = dialog.testOption(QFileDialog::ReadOnly);
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_TRUE(
            dialog.nameFilters().isEmpty() || dialog.nameFilters() == QStringList { "All Files (*)" });
        static_cast<QDialog&>(dialog).accept();
    });

    auto chosen = chooser.chooseSaveLocation({ .title = "Export transcript",
        .suggestedName = "interview.pdf",
        .startFolder = folder.path(),
        .canCreateFolders = true });

    EXPECT_EQ(title, "Export transcript");
    EXPECT_EQ(directory.toStdString(), folder.path().string());
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.front().toStdString(), (folder / "interview.pdf").string());
    EXPECT_FALSE(readOnly);
    EXPECT_EQ(chosen, folder / "interview.pdf");
}

TEST(QtFileChooser, SavePanelOffersOnlyTheRequestedTypes)
{
    TemporaryFolder folder;
    QtFileChooser chooser;
    QStringList filters;
    whenDialogShows([&](QFileDialog& dialog) {
        filters = dialog.nameFilters();
        dialog.reject();
    });
    chooser.chooseSaveLocation({ .title = "Extract audio",
        .suggestedName = "take.wav",
        .startFolder = folder.path(),
        .nameFilters = { "WAV audio (*.wav *.WAV)" } });
    EXPECT_EQ(filters, QStringList { "WAV audio (*.wav *.WAV)" });
}

TEST(QtFileChooser, CancelledPanelsAnswerNothing)
{
    TemporaryFolder folder;
    QtFileChooser chooser;
    whenDialogShows([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(chooser.chooseSaveLocation(
                  { .title = "Export transcript", .suggestedName = "a.txt", .startFolder = folder.path() }),
        std::nullopt);

    whenDialogShows([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_TRUE(chooser.chooseFilesToOpen({ .title = "Choose", .startFolder = folder.path() }).empty());
}

TEST(QtFileChooser, OpenPanelAnswersTheSelectedFiles)
{
    TemporaryFolder folder;
    for (auto name : { "one.mp3", "two.wav" }) {
        QFile file(QString::fromStdString((folder / name).string()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QtFileChooser chooser;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    QStringList filters;
    whenDialogShows([&](QFileDialog& dialog) {
        mode = dialog.fileMode();
        filters = dialog.nameFilters();
        dialog.selectFile("\"one.mp3\" \"two.wav\"");
        static_cast<QDialog&>(dialog).accept();
    });

    auto chosen = chooser.chooseFilesToOpen({ .title = "Choose audio or video to transcribe",
        .startFolder = folder.path(),
        .allowsMultipleSelection = true,
        .nameFilters = { "Audio (*.mp3 *.wav)" } });

    EXPECT_EQ(mode, QFileDialog::ExistingFiles);
    EXPECT_EQ(filters, QStringList { "Audio (*.mp3 *.wav)" });
    EXPECT_EQ(chosen, (std::vector<std::filesystem::path> { folder / "one.mp3", folder / "two.wav" }));
}

} // namespace
} // namespace tessary
