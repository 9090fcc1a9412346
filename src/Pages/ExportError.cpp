#include "Pages/ExportError.h"

namespace tessary {

ExportError::ExportError(Case errorCase, std::string detail, const std::string& message)
    : std::runtime_error(message)
    , case_(errorCase)
    , detail_(std::move(detail))
{
}

ExportError ExportError::pdfRenderingFailed()
{
    return ExportError(Case::pdfRenderingFailed, {}, "The PDF couldn't be rendered.");
}

ExportError ExportError::packageWritingFailed(const std::string& detail)
{
    return ExportError(Case::packageWritingFailed, detail, "The DOCX package couldn't be written.");
}

} // namespace tessary
