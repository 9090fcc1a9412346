#include "Components/FakeFileChooser.h"
#include "Foundation/AtomicFile.h"
#include "Foundation/MemorySettingsStore.h"
#include "Pages/DocxPackage.h"
#include "Pages/ExportError.h"
#include "Pages/TranscriptExporter.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <vector>

namespace tessary {
namespace {

using tessary::testing::TemporaryFolder;
using F = TranscriptExportFormat;

// Points HOME and XDG_CONFIG_HOME into a folder for the test's span, so the download folder is
// <folder>/home/Downloads, and puts the old values back.
class ScopedHome {
public:
    explicit ScopedHome(const std::filesystem::path& home)
        : oldHome_(get("HOME"))
        , oldConfig_(get("XDG_CONFIG_HOME"))
    {
        std::filesystem::create_directories(home);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    }
    ~ScopedHome()
    {
        put("HOME", oldHome_);
        put("XDG_CONFIG_HOME", oldConfig_);
    }

private:
    static std::optional<std::string> get(const char* name)
    {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void put(const char* name, const std::optional<std::string>& value)
    {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }

    std::optional<std::string> oldHome_;
    std::optional<std::string> oldConfig_;
};

class TranscriptExporterTest : public ::testing::Test {
protected:
    std::filesystem::path home() const { return folder_ / "home"; }
    std::filesystem::path downloads() const { return home() / "Downloads"; }

    // Exports with the save panel answering `target`.
    bool exportTo(
        const std::filesystem::path& target, const std::string& name, const std::string& body, F format)
    {
        chooser_.answerPath(target);
        return exporter_.exportTranscript(name, body, format);
    }

    std::filesystem::path lastStartFolder() const { return chooser_.saveRequests().back().startFolder; }
    std::optional<std::string> remembered() const
    {
        return settings_.string(TranscriptExporter::directoryKey);
    }

    TemporaryFolder folder_;
    ScopedHome scopedHome_ { home() };
    MemorySettingsStore settings_;
    FakeFileChooser chooser_;
    TranscriptExporter exporter_ { settings_, chooser_ };
};

TEST_F(TranscriptExporterTest, TitleAndSuggestedNameDropOnlyTheLastExtension)
{
    struct Row {
        const char* name;
        const char* title;
        F format;
        const char* suggested;
    };
    for (const auto& row : {
             Row { "interview.m4a", "interview", F::pdf, "interview.pdf" },
             Row { "notes", "notes", F::text, "notes.txt" },
             Row { "archive.tar.gz", "archive.tar", F::docx, "archive.tar.docx" },
             Row { ".hidden", ".hidden", F::markdown, ".hidden.md" },
             Row { "café.mp3", "café", F::markdown, "café.md" },
         }) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TranscriptExporter::title(row.name), row.title);
        chooser_.answerCancel();
        EXPECT_FALSE(exporter_.exportTranscript(row.name, "body", row.format));
        const auto& request = chooser_.saveRequests().back();
        EXPECT_EQ(request.suggestedName, row.suggested);
        EXPECT_EQ(request.title, "Export transcript");
        EXPECT_TRUE(request.canCreateFolders);
    }
}

TEST_F(TranscriptExporterTest, ThePanelFiltersTheFormatsFilesAndStillOffersEveryFile)
{
    const struct {
        F format;
        const char* filter;
    } cases[] = {
        { F::pdf, "PDF (*.pdf)" },
        { F::markdown, "Markdown (*.md)" },
        { F::docx, "DOCX (*.docx)" },
        { F::text, "Text (*.txt)" },
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.filter);
        chooser_.answerCancel();
        exporter_.exportTranscript("notes.mp3", "body", each.format);
        EXPECT_EQ(chooser_.saveRequests().back().nameFilters,
            (std::vector<std::string> { each.filter, "All files (*)" }));
    }
}

TEST_F(TranscriptExporterTest, TheExportedFileIsReadableAsTheUmaskSays)
{
    const mode_t old = ::umask(022);
    const bool exported = exportTo(folder_ / "notes.txt", "notes", "body", F::text);
    ::umask(old);
    ASSERT_TRUE(exported);
    EXPECT_EQ(std::filesystem::status(folder_ / "notes.txt").permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write
            | std::filesystem::perms::group_read | std::filesystem::perms::others_read);
}

TEST_F(TranscriptExporterTest, MarkdownIsHeadingBodyAndOneLineFeed)
{
    ASSERT_TRUE(exportTo(folder_ / "notes.md", "notes.mp3", "Hello *world*\nsecond", F::markdown));
    EXPECT_EQ(AtomicFile::read(folder_ / "notes.md"), "# notes\n\nHello *world*\nsecond\n");

    ASSERT_TRUE(exportTo(folder_ / "t.md", "t", "", F::markdown));
    EXPECT_EQ(AtomicFile::read(folder_ / "t.md"), "# t\n\n\n");
}

TEST_F(TranscriptExporterTest, TextWritesTheBodyBytesUnchanged)
{
    const std::string body = "caf\xC3\xA9\r\nline\tend\n\xFF raw";
    ASSERT_TRUE(exportTo(folder_ / "notes.txt", "notes", body, F::text));
    EXPECT_EQ(AtomicFile::read(folder_ / "notes.txt"), body);

    ASSERT_TRUE(exportTo(folder_ / "empty.txt", "empty", "", F::text));
    EXPECT_EQ(AtomicFile::read(folder_ / "empty.txt"), "");
}

TEST_F(TranscriptExporterTest, TheChosenFormatIsWrittenWhateverTheExtension)
{
    ASSERT_TRUE(exportTo(folder_ / "report.txt", "report.wav", "body", F::pdf));
    auto pdf = AtomicFile::read(folder_ / "report.txt");
    ASSERT_TRUE(pdf);
    EXPECT_TRUE(pdf->starts_with("%PDF-"));

    ASSERT_TRUE(exportTo(folder_ / "report.md", "report.wav", "body", F::docx));
    EXPECT_EQ(AtomicFile::read(folder_ / "report.md"), TranscriptExporter::docxData("report", "body"));
}

TEST_F(TranscriptExporterTest, CancellingWritesNothingAndKeepsTheRememberedFolder)
{
    settings_.set(TranscriptExporter::directoryKey, folder_.path().string());
    settings_.clearChangeLog();
    chooser_.answerCancel();

    EXPECT_FALSE(exporter_.exportTranscript("notes.mp3", "body", F::markdown));
    EXPECT_EQ(chooser_.saveRequests().size(), 1u);
    EXPECT_TRUE(settings_.changeLog().empty());
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
        EXPECT_TRUE(entry.is_directory()) << entry.path();
    }
}

TEST_F(TranscriptExporterTest, SuccessRemembersTheFolderAndTheNextPanelOpensThere)
{
    auto chosen = folder_ / "new folder";
    ASSERT_TRUE(exportTo(chosen / "notes.txt", "notes", "body", F::text));
    EXPECT_EQ(remembered(), chosen.string());

    chooser_.answerCancel();
    exporter_.exportTranscript("notes", "body", F::text);
    EXPECT_EQ(lastStartFolder(), chosen);
}

TEST_F(TranscriptExporterTest, FailedWritesThrowAndKeepTheRememberedFolder)
{
    auto blocker = folder_ / "a file";
    AtomicFile::write(blocker, "not a folder");
    settings_.set(TranscriptExporter::directoryKey, folder_.path().string());
    // /proc takes no new files, even from root; a path through a file has no folder to write into.
    for (const auto& target : { std::filesystem::path("/proc/tessary-export.txt"), blocker / "notes.txt" }) {
        SCOPED_TRACE(target);
        chooser_.answerPath(target);
        EXPECT_THROW(exporter_.exportTranscript("notes", "body", F::text), std::system_error);
        EXPECT_FALSE(std::filesystem::exists(target));
        EXPECT_EQ(remembered(), folder_.path().string());
    }
}

TEST_F(TranscriptExporterTest, StartFolderFallsBackToDownloadsThenHome)
{
    // No remembered folder and no download folder: home.
    chooser_.answerCancel();
    exporter_.exportTranscript("n", "b", F::text);
    EXPECT_EQ(lastStartFolder(), home());

    std::filesystem::create_directories(downloads());
    chooser_.answerCancel();
    exporter_.exportTranscript("n", "b", F::text);
    EXPECT_EQ(lastStartFolder(), downloads());

    // A remembered folder that was deleted, or is now a file, is passed over for the download folder.
    auto exported = folder_ / "exports";
    ASSERT_TRUE(exportTo(exported / "n.txt", "n", "b", F::text));
    std::filesystem::remove_all(exported);
    chooser_.answerCancel();
    exporter_.exportTranscript("n", "b", F::text);
    EXPECT_EQ(lastStartFolder(), downloads());

    AtomicFile::write(exported, "now a file");
    chooser_.answerCancel();
    exporter_.exportTranscript("n", "b", F::text);
    EXPECT_EQ(lastStartFolder(), downloads());
    EXPECT_EQ(remembered(), exported.string());
}

TEST_F(TranscriptExporterTest, DownloadFolderFollowsTheUserDirectoriesFile)
{
    auto elsewhere = folder_ / "Téléchargements";
    std::filesystem::create_directories(elsewhere);
    AtomicFile::write(
        home() / ".config" / "user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"" + elsewhere.string() + "\"\n");
    chooser_.answerCancel();
    exporter_.exportTranscript("n", "b", F::text);
    EXPECT_EQ(lastStartFolder(), elsewhere);
}

} // namespace
} // namespace tessary
