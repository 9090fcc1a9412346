#include "Foundation/AtomicFile.h"
#include "Foundation/Process.h"
#include "Pages/DocxPackage.h"
#include "Pages/TranscriptExporter.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <regex>
#include <string>
#include <vector>
#include <zip.h>

namespace tessary {
namespace {

using tessary::testing::TemporaryFolder;

const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const std::string opening = declaration
    + "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";
const std::string closing = "</w:body></w:document>";

std::string titleParagraph(const std::string& text)
{
    return "<w:p><w:pPr><w:rPr><w:b/><w:sz w:val=\"36\"/></w:rPr></w:pPr><w:r><w:rPr><w:b/><w:sz "
           "w:val=\"36\"/></w:rPr><w:t xml:space=\"preserve\">"
        + text + "</w:t></w:r></w:p>";
}

std::string bodyParagraph(const std::string& text)
{
    return "<w:p><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>";
}

const std::string empty = "<w:p/>";

TEST(DocxPackage, FixedPartsAndOpeningHaveTheirLengths)
{
    EXPECT_EQ(DocxPackage::contentTypes().size(), 430u);
    EXPECT_EQ(DocxPackage::relationships().size(), 298u);
    EXPECT_EQ(opening.size(), 147u);
    EXPECT_EQ(titleParagraph("").size(), 129u + 18u);
    EXPECT_TRUE(DocxPackage::contentTypes().starts_with(declaration));
    EXPECT_TRUE(DocxPackage::relationships().starts_with(declaration));
    EXPECT_TRUE(DocxPackage::contentTypes().ends_with("</Types>"));
    EXPECT_TRUE(DocxPackage::relationships().ends_with("Target=\"word/document.xml\"/></Relationships>"));
}

TEST(DocxPackage, DocumentIsExact)
{
    struct Row {
        const char* label;
        std::string title;
        std::string body;
        std::string paragraphs; // after the opening, before the closing
    };
    for (const auto& row : {
             Row { "empty body", "t", "", titleParagraph("t") + empty },
             Row { "lines and empty lines", "t", "a\n\nb\n",
                 titleParagraph("t") + bodyParagraph("a") + empty + bodyParagraph("b") + empty },
             Row { "escaped title, apostrophe kept", "R&D <x> \"q\" 'a'", "",
                 titleParagraph("R&amp;D &lt;x&gt; &quot;q&quot; 'a'") + empty },
             Row {
                 "an entity survives as text", "t", "&lt;", titleParagraph("t") + bodyParagraph("&amp;lt;") },
             Row { "spaces at both ends kept", "  t ", "  two words  ",
                 titleParagraph("  t ") + bodyParagraph("  two words  ") },
             Row { "carriage return stays in its line", "t", "one\rtwo\r\nthree",
                 titleParagraph("t") + bodyParagraph("one\rtwo\r") + bodyParagraph("three") },
             Row { "controls and broken UTF-8 mended",
                 "a\x01"
                 "b\x1b"
                 "c\xff",
                 "x\x02y\n\x03", titleParagraph("abc\xEF\xBF\xBD") + bodyParagraph("xy") + empty },
         }) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(DocxPackage::document(row.title, row.body), opening + row.paragraphs + closing);
    }
}

// The entries of a ZIP archive in memory, read back through libzip.
struct ReadEntry {
    std::string name;
    std::uint16_t method;
    std::string data;
};

std::vector<ReadEntry> readArchive(const std::string& bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    auto* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    auto* archive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    std::vector<ReadEntry> entries;
    if (archive == nullptr) {
        ADD_FAILURE() << zip_error_strerror(&error);
        zip_source_free(source);
        zip_error_fini(&error);
        return entries;
    }
    for (zip_int64_t index = 0; index < zip_get_num_entries(archive, 0); ++index) {
        zip_stat_t stat;
        zip_stat_index(archive, zip_uint64_t(index), 0, &stat);
        std::string data(stat.size, '\0');
        auto* file = zip_fopen_index(archive, zip_uint64_t(index), 0);
        EXPECT_EQ(zip_fread(file, data.data(), data.size()), zip_int64_t(data.size()));
        zip_fclose(file);
        entries.push_back({ stat.name, stat.comp_method, data });
    }
    zip_discard(archive);
    zip_error_fini(&error);
    return entries;
}

TEST(DocxPackage, PackageHoldsTheThreePartsStoredInOrder)
{
    auto entries = readArchive(TranscriptExporter::docxData("Interview", "Hello\nWorld"));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "[Content_Types].xml");
    EXPECT_EQ(entries[0].data, DocxPackage::contentTypes());
    EXPECT_EQ(entries[1].name, "_rels/.rels");
    EXPECT_EQ(entries[1].data, DocxPackage::relationships());
    EXPECT_EQ(entries[2].name, "word/document.xml");
    EXPECT_EQ(entries[2].data, DocxPackage::document("Interview", "Hello\nWorld"));
    for (const auto& entry : entries) {
        EXPECT_EQ(entry.method, ZIP_CM_STORE) << entry.name;
    }
}

// Sets TZ for the test's span and puts the old value back.
class TimeZone {
public:
    explicit TimeZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ")) {
            old_ = old;
        }
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~TimeZone()
    {
        if (old_) {
            ::setenv("TZ", old_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

private:
    std::optional<std::string> old_;
};

TEST(DocxPackage, TwoExportsAreByteIdenticalInAnyTimeZone)
{
    auto first = TranscriptExporter::docxData("Meeting", "line one\nline two\n");
    EXPECT_EQ(TranscriptExporter::docxData("Meeting", "line one\nline two\n"), first);
    {
        TimeZone zone("Pacific/Kiritimati");
        EXPECT_EQ(TranscriptExporter::docxData("Meeting", "line one\nline two\n"), first);
    }
    {
        TimeZone zone("America/Los_Angeles");
        EXPECT_EQ(TranscriptExporter::docxData("Meeting", "line one\nline two\n"), first);
    }
}

class DocxPackageTools : public ::testing::Test {
protected:
    std::filesystem::path writePackage(const std::string& title, const std::string& body)
    {
        auto path = folder_ / "transcript.docx";
        AtomicFile::write(path, TranscriptExporter::docxData(title, body));
        return path;
    }

    // Every part, extracted into the test folder.
    std::vector<std::filesystem::path> extractParts(const std::filesystem::path& package)
    {
        std::vector<std::filesystem::path> parts;
        int index = 0;
        for (const auto& entry : readArchive(*AtomicFile::read(package))) {
            auto path = folder_ / ("part" + std::to_string(index++) + ".xml");
            AtomicFile::write(path, entry.data);
            parts.push_back(path);
        }
        return parts;
    }

    TemporaryFolder folder_;
};

TEST_F(DocxPackageTools, UnzipTestsTheArchiveAndListsTheEntriesStoredInOrder)
{
    auto path = writePackage("Interview", "first line\nsecond line");
    auto test = Process::run({ "unzip", "-t", path.string() });
    EXPECT_TRUE(test.exit.succeeded()) << test.output << test.errorOutput;
    EXPECT_NE(test.output.find("No errors detected"), std::string::npos) << test.output;

    auto listing = Process::run({ "unzip", "-v", path.string() });
    ASSERT_TRUE(listing.exit.succeeded()) << listing.errorOutput;
    std::regex row(R"(^\s*\d+\s+(\S+)\s+\d+\s+\S+\s+\S+\s+\S+\s+[0-9a-f]{8}\s+(\S+)\s*$)");
    std::vector<std::pair<std::string, std::string>> rows;
    std::istringstream lines(listing.output);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_match(line, match, row)) {
            rows.emplace_back(match[1], match[2]);
        }
    }
    EXPECT_EQ(rows,
        (std::vector<std::pair<std::string, std::string>> { { "Stored", "[Content_Types].xml" },
            { "Stored", "_rels/.rels" }, { "Stored", "word/document.xml" } }))
        << listing.output;
}

TEST_F(DocxPackageTools, XmllintAcceptsEveryPart)
{
    struct Row {
        const char* label;
        std::string title;
        std::string body;
    };
    for (const auto& row : {
             Row { "ordinary", "R&D <x> \"q\" 'a'", "&lt; café\n\n  spaced  \nend\r" },
             Row { "controls and a stray byte in the title",
                 "a\x01"
                 "b\x1b"
                 "c\xff"
                 "d",
                 "body\x02\n\x0b" },
         }) {
        SCOPED_TRACE(row.label);
        auto parts = extractParts(writePackage(row.title, row.body));
        ASSERT_EQ(parts.size(), 3u);
        for (const auto& part : parts) {
            auto lint = Process::run({ "xmllint", "--noout", part.string() });
            EXPECT_TRUE(lint.exit.succeeded()) << part << ": " << lint.errorOutput;
        }
    }
}

} // namespace
} // namespace tessary
