// "↓ Extract audio" of a dictation row on a real X display: the row's menu item opens Qt's own save dialog
// with the proposed name in the data folder, and the accepted path gets an identical copy. The test program
// runs itself again under the private display, so that the dialog is a real window there.
#include "App/MoreMenuItem.h"
#include "Components/KitContainer.h"
#include "Components/KitTestState.h"
#include "Components/QtFileChooser.h"
#include "Components/RowTextButton.h"
#include "Data/StorageID.h"
#include "Foundation/ManualClock.h"
#include "Foundation/Process.h"
#include "Pages/AudioExtractor.h"
#include "Pages/DictationRow.h"
#include "Theme/FrameTicker.h"
#include "support/MainLoop.h"
#include "support/TemporaryFolder.h"
#include "support/TestDesktop.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace tessary {
namespace {

const char* const extractDataVariable = "TESSARY_EXTRACT_TEST_DATA";
const char* const extractDestinationVariable = "TESSARY_EXTRACT_TEST_DESTINATION";
const char* const extractStorageIDVariable = "TESSARY_EXTRACT_TEST_ID";

std::string extractTestBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

TEST(ExtractAudioOnTheDesktop, SavesAnIdenticalCopyThroughQtsOwnDialog)
{
    testing::TemporaryFolder data { "extract-desktop-data" };
    testing::TemporaryFolder out { "extract-desktop-out" };
    auto id = StorageID::make(std::chrono::system_clock::now());
    auto source = data.path() / "recordings" / "audio" / (id + ".wav");
    std::filesystem::create_directories(source.parent_path());
    std::string bytes("RIFF\x24\0\0\0WAVEfmt data\x01\x02\x03", 24);
    std::ofstream(source, std::ios::binary) << bytes;
    auto destination = out.path() / "chosen.wav";

    testing::TestDesktop desktop;
    Process::Options options { Process::Stream::null, Process::Stream::pipe, Process::Stream::pipe };
    options.environment = desktop.environment();
    options.environment["QT_QPA_PLATFORM"] = "xcb";
    options.environment[extractDataVariable] = data.path().string();
    options.environment[extractDestinationVariable] = destination.string();
    options.environment[extractStorageIDVariable] = id;
    auto result = Process::run({ std::filesystem::read_symlink("/proc/self/exe").string(),
                                   "--gtest_filter=ExtractAudioOnTheDesktop.DISABLED_RowUnderTheDisplay",
                                   "--gtest_also_run_disabled_tests" },
        options);

    EXPECT_TRUE(result.exit.succeeded()) << result.output << result.errorOutput;
    EXPECT_NE(result.output.find("[  PASSED  ] 1 test"), std::string::npos) << result.output;
    EXPECT_EQ(extractTestBytes(destination), bytes);
    EXPECT_EQ(extractTestBytes(source), bytes);
}

// The half that runs on the private display, started by the test above.
TEST(ExtractAudioOnTheDesktop, DISABLED_RowUnderTheDisplay)
{
    const char* dataVariable = std::getenv(extractDataVariable);
    ASSERT_NE(dataVariable, nullptr);
    std::filesystem::path dataFolder(dataVariable);
    std::filesystem::path destination(std::getenv(extractDestinationVariable));
    std::string id(std::getenv(extractStorageIDVariable));
    ASSERT_EQ(QApplication::platformName(), "xcb");

    ManualClock clock;
    FrameTicker ticker(clock);
    testing::KitTestState test(clock);
    QtFileChooser chooser;
    AudioExtractor extractor(chooser, dataFolder);
    KitContainer window;
    window.resize(560, 160);
    DictationEntry entry;
    entry.storageID = id;
    entry.polished = "A take with its recording.";
    entry.raw = "a take with its recording";
    auto* row = new DictationRow(ticker, entry, AIButtonVariant::wide, true, test.state, extractor, &window);
    row->setGeometry(10, 10, 540, row->heightForWidth(540));
    window.show();
    testing::drainMainLoop();

    row->moreButton()->click();
    ASSERT_TRUE(test.state.moreMenu());
    const MoreMenuItem* extract = nullptr;
    for (const auto& item : test.state.moreMenu()->items) {
        if (item.label == "↓ Extract audio") {
            extract = &item;
        }
    }
    ASSERT_NE(extract, nullptr);

    QString title;
    QString folder;
    QStringList proposed;
    QStringList filters;
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        title = dialog->windowTitle();
        folder = dialog->directory().absolutePath();
        proposed = dialog->selectedFiles();
        filters = dialog->nameFilters();
        dialog->selectFile(QString::fromStdString(destination.string()));
        static_cast<QDialog*>(dialog)->accept();
    });
    poll->start();
    extract->action();

    EXPECT_EQ(title, "Extract audio");
    EXPECT_EQ(folder.toStdString(), dataFolder.string());
    ASSERT_EQ(proposed.size(), 1);
    EXPECT_EQ(proposed.front().toStdString(), (dataFolder / (id + ".wav")).string());
    EXPECT_EQ(filters, QStringList { "WAV audio (*.wav *.WAV)" });
    EXPECT_EQ(test.state.toast(), "Audio saved");
}

} // namespace
} // namespace tessary
