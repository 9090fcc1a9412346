// Exported documents as other programs read them: LibreOffice opens our DOCX packages (converted to PDF in
// a headless run with a private profile), and poppler reads our PDFs.
#include "Foundation/AtomicFile.h"
#include "Foundation/Process.h"
#include "Pages/TranscriptExporter.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace tessary {
namespace {

using tessary::testing::TemporaryFolder;

// Collapses every run of white space into one space, so wrapped lines compare like the lines they came from.
std::string normalised(const std::string& text)
{
    return std::regex_replace(text, std::regex(R"(\s+)"), " ");
}

// Whether every piece occurs in `text`, each after the one before.
::testing::AssertionResult holdsInOrder(const std::string& text, const std::vector<std::string>& pieces)
{
    auto flat = normalised(text);
    std::size_t from = 0;
    for (const auto& piece : pieces) {
        auto wanted = normalised(piece);
        auto at = flat.find(wanted, from);
        if (at == std::string::npos) {
            return ::testing::AssertionFailure() << "missing, or out of order: \"" << piece << "\" in\n"
                                                 << flat;
        }
        from = at + wanted.size();
    }
    return ::testing::AssertionSuccess();
}

std::string run(const std::vector<std::string>& arguments)
{
    auto result = Process::run(arguments);
    EXPECT_TRUE(result.exit.succeeded()) << arguments.front() << ": " << result.errorOutput;
    return result.output;
}

class TranscriptExportDocuments : public ::testing::Test {
protected:
    std::filesystem::path write(const std::string& name, const std::string& bytes)
    {
        auto path = folder_ / name;
        AtomicFile::write(path, bytes);
        return path;
    }

    // LibreOffice's PDF of a document, from a headless run with a profile of its own in the test folder.
    std::filesystem::path convertWithOffice(const std::filesystem::path& document)
    {
        auto out = folder_ / "office";
        auto result = Process::run({ "timeout", "300", "soffice",
            "-env:UserInstallation=file://" + (folder_ / "profile").string(), "--headless", "--norestore",
            "--convert-to", "pdf", "--outdir", out.string(), document.string() });
        EXPECT_TRUE(result.exit.succeeded()) << result.output << result.errorOutput;
        return out / (document.stem().string() + ".pdf");
    }

    static std::string text(const std::filesystem::path& pdf, int first = 0, int last = 0)
    {
        std::vector<std::string> arguments { "pdftotext", "-enc", "UTF-8" };
        if (first > 0) {
            arguments.insert(arguments.end(), { "-f", std::to_string(first), "-l", std::to_string(last) });
        }
        arguments.insert(arguments.end(), { pdf.string(), "-" });
        return run(arguments);
    }

    static int pageCount(const std::filesystem::path& pdf)
    {
        std::smatch match;
        auto info = run({ "pdfinfo", pdf.string() });
        if (!std::regex_search(info, match, std::regex(R"(Pages:\s+(\d+))"))) {
            ADD_FAILURE() << info;
            return 0;
        }
        return std::stoi(match[1]);
    }

    // The page size pdfinfo reports for each page.
    static std::vector<std::string> pageSizes(const std::filesystem::path& pdf, int pages)
    {
        auto info = run({ "pdfinfo", "-f", "1", "-l", std::to_string(pages), pdf.string() });
        std::vector<std::string> sizes;
        std::regex size(R"(Page\s+\d+ size:\s+([0-9. x]+) pts)");
        for (std::sregex_iterator it(info.begin(), info.end(), size), end; it != end; ++it) {
            sizes.push_back((*it)[1]);
        }
        return sizes;
    }

    TemporaryFolder folder_;
};

std::vector<std::string> numberedLines(int count)
{
    std::vector<std::string> lines;
    for (int index = 1; index <= count; ++index) {
        lines.push_back("Zeile " + std::to_string(index) + " über café, déjà vu");
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string body;
    for (const auto& line : lines) {
        body += line + "\n";
    }
    return body;
}

TEST_F(TranscriptExportDocuments, OfficeReadsTheTitleAndEveryLineOfOurDocx)
{
    auto lines = numberedLines(12);
    lines.insert(lines.begin() + 3, "R&D <x> \"quoted\" 'apostrophe' &lt;");
    auto docx = write("meeting.docx", TranscriptExporter::docxData("Réunion d’équipe", joined(lines)));

    auto pdf = convertWithOffice(docx);
    std::vector<std::string> expected { "Réunion d’équipe" };
    expected.insert(expected.end(), lines.begin(), lines.end());
    EXPECT_TRUE(holdsInOrder(text(pdf), expected));
}

TEST_F(TranscriptExportDocuments, OfficeReadsADocxWhoseTitleNeededMending)
{
    auto docx = write("mended.docx",
        TranscriptExporter::docxData("Take\x01 one\x1b \xFF"
                                     "end",
            "first\x02 line\nsecond"));

    auto pdf = convertWithOffice(docx);
    EXPECT_TRUE(holdsInOrder(text(pdf),
        { "Take one \xEF\xBF\xBD"
          "end",
            "first line", "second" }));
}

TEST_F(TranscriptExportDocuments, PdfPagesAreLetterSizedAndHoldTheBodyInOrder)
{
    auto lines = numberedLines(150);
    lines.push_back(std::string(40, ' ')
        + "a closing paragraph long enough to be wrapped over more than one line "
          "of the text area, so breaking it must keep every word in its order");
    auto pdf = write("long.pdf", TranscriptExporter::pdfData("Quarterly Review", joined(lines)));

    auto pages = pageCount(pdf);
    ASSERT_GT(pages, 1);
    EXPECT_EQ(pageSizes(pdf, pages), std::vector<std::string>(std::size_t(pages), "612 x 792"));
    EXPECT_TRUE(holdsInOrder(text(pdf, 1, 1), { "Quarterly Review", lines.front() }));
    EXPECT_EQ(text(pdf, 2, pages).find("Quarterly Review"), std::string::npos);
    std::vector<std::string> expected { "Quarterly Review" };
    expected.insert(expected.end(), lines.begin(), lines.end());
    EXPECT_TRUE(holdsInOrder(text(pdf), expected));
}

TEST_F(TranscriptExportDocuments, PdfOfAnEmptyBodyIsOnePageWithTheTitle)
{
    auto pdf = write("empty.pdf", TranscriptExporter::pdfData("Just the title", ""));

    EXPECT_EQ(pageCount(pdf), 1);
    EXPECT_EQ(pageSizes(pdf, 1), std::vector<std::string> { "612 x 792" });
    EXPECT_TRUE(holdsInOrder(text(pdf), { "Just the title" }));
}

TEST_F(TranscriptExportDocuments, PdfEndsALineAtALineFeedACarriageReturnOrBoth)
{
    auto pdf = write("breaks.pdf", TranscriptExporter::pdfData("Breaks", "one\rtwo\r\nthree\nfour"));
    std::vector<std::string> lines;
    std::istringstream output(text(pdf));
    for (std::string line; std::getline(output, line);) {
        if (!line.empty() && line != "\f") {
            lines.push_back(line);
        }
    }
    EXPECT_EQ(lines, (std::vector<std::string> { "Breaks", "one", "two", "three", "four" }));
}

TEST_F(TranscriptExportDocuments, PdfCarriesNoTitleOrAuthor)
{
    auto pdf = write("plain.pdf", TranscriptExporter::pdfData("Secret title", "body"));
    auto info = run({ "pdfinfo", pdf.string() });
    EXPECT_EQ(info.find("Secret title"), std::string::npos) << info;
    EXPECT_EQ(info.find("Author:"), std::string::npos) << info;
}

} // namespace
} // namespace tessary
