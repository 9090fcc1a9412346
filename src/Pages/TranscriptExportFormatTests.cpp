#include "Pages/TranscriptExportFormat.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

TEST(TranscriptExportFormat, RawValuesAndExtensions)
{
    struct Row {
        TranscriptExportFormat format;
        std::string_view raw;
        std::string_view extension;
    };
    for (const auto& row : {
             Row { TranscriptExportFormat::text, "Text", "txt" },
             Row { TranscriptExportFormat::markdown, "Markdown", "md" },
             Row { TranscriptExportFormat::pdf, "PDF", "pdf" },
             Row { TranscriptExportFormat::docx, "DOCX", "docx" },
         }) {
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(rawValue(row.format), row.raw);
        EXPECT_EQ(fileExtension(row.format), row.extension);
        EXPECT_EQ(fromRawValue<TranscriptExportFormat>(row.raw), row.format);
    }
    EXPECT_EQ(fromRawValue<TranscriptExportFormat>("pdf"), std::nullopt);
}

TEST(TranscriptExportFormat, EnumerationAndMenuOrders)
{
    using F = TranscriptExportFormat;
    EXPECT_EQ(allCases<F>(), (std::array { F::text, F::markdown, F::pdf, F::docx }));
    EXPECT_EQ(transcriptExportMenuOrder, (std::array { F::pdf, F::markdown, F::docx, F::text }));
}

} // namespace
} // namespace tessary
