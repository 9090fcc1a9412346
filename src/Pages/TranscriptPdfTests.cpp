#include "Pages/TranscriptExporter.h"
#include "Pages/TranscriptPdf.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace tessary {
namespace {

// The page objects of a PDF ("/Type /Page", not the "/Pages" tree).
long pageCount(const std::string& pdf)
{
    std::regex page(R"(/Type\s*/Page[^s])");
    return std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator());
}

std::string lines(int count)
{
    std::string body;
    for (int index = 1; index <= count; ++index) {
        body += "Line " + std::to_string(index) + " of the body\n";
    }
    return body;
}

TEST(TranscriptPdf, IsALetterSizedDocument)
{
    auto pdf = TranscriptExporter::pdfData("Title", "Body");
    EXPECT_TRUE(pdf.starts_with("%PDF-"));
    EXPECT_NE(pdf.rfind("%%EOF"), std::string::npos);
    EXPECT_TRUE(
        std::regex_search(pdf, std::regex(R"(/MediaBox\s*\[\s*0\s+0\s+612(\.0+)?\s+792(\.0+)?\s*\])")));
}

TEST(TranscriptPdf, PagesFollowTheLengthOfTheBody)
{
    struct Row {
        const char* label;
        std::string title;
        std::string body;
        long minimum;
        long maximum;
    };
    // 648 points of 12-point lines hold about 45 lines; the title takes a few of the first page's.
    for (const auto& row : {
             Row { "empty body", "Title", "", 1, 1 },
             Row { "empty title and body", "", "", 1, 1 },
             Row { "one page", "Title", lines(30), 1, 1 },
             Row { "several pages", "Title", lines(200), 4, 6 },
             Row { "only line feeds", "Title", std::string(120, '\n'), 2, 4 },
         }) {
        SCOPED_TRACE(row.label);
        auto count = pageCount(TranscriptExporter::pdfData(row.title, row.body));
        EXPECT_GE(count, row.minimum);
        EXPECT_LE(count, row.maximum);
    }
}

TEST(TranscriptPdf, MoreTextNeverTakesFewerPages)
{
    long previous = 0;
    for (int count : { 40, 80, 160, 320 }) {
        auto pages = pageCount(TranscriptExporter::pdfData("Title", lines(count)));
        EXPECT_GE(pages, previous) << count;
        previous = pages;
    }
    EXPECT_GT(previous, 4);
}

TEST(TranscriptPdf, BrokenUtf8StillRenders)
{
    auto pdf = TranscriptExporter::pdfData("caf\xC3", "\xFF\xFE stray bytes\r\nand a CR\rhere");
    EXPECT_TRUE(pdf.starts_with("%PDF-"));
    EXPECT_EQ(pageCount(pdf), 1);
}

} // namespace
} // namespace tessary
