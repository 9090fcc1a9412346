#include "Pages/TranscriptExportFormat.h"

namespace tessary {

std::string_view fileExtension(TranscriptExportFormat format)
{
    switch (format) {
    case TranscriptExportFormat::text:
        return "txt";
    case TranscriptExportFormat::markdown:
        return "md";
    case TranscriptExportFormat::pdf:
        return "pdf";
    case TranscriptExportFormat::docx:
        return "docx";
    }
    return {};
}

} // namespace tessary
