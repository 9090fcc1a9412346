#pragma once

#include "App/RawValueEnum.h"

#include <array>
#include <string_view>
#include <utility>

namespace tessary {

// The formats a transcript can be exported in, in the enumeration's order. The raw value is the label of
// the export menu and of the success toast.
enum class TranscriptExportFormat { text, markdown, pdf, docx };

template <> struct RawValues<TranscriptExportFormat> {
    static constexpr std::array<std::pair<TranscriptExportFormat, std::string_view>, 4> cases { {
        { TranscriptExportFormat::text, "Text" },
        { TranscriptExportFormat::markdown, "Markdown" },
        { TranscriptExportFormat::pdf, "PDF" },
        { TranscriptExportFormat::docx, "DOCX" },
    } };
};

// The order in which the export menu offers the formats.
inline constexpr std::array<TranscriptExportFormat, 4> transcriptExportMenuOrder {
    TranscriptExportFormat::pdf,
    TranscriptExportFormat::markdown,
    TranscriptExportFormat::docx,
    TranscriptExportFormat::text,
};

// The file extension without the dot: "txt", "md", "pdf", "docx".
std::string_view fileExtension(TranscriptExportFormat format);

} // namespace tessary
