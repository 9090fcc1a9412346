#pragma once

#include <string>
#include <string_view>

namespace tessary {

// A transcript as a PDF of US Letter pages (612 × 792 points): the title in the bold general font of the
// desktop at 18 points, then the body in its regular form at 12 points, black, inside the page inset by
// 72 points on every side. Needs a QGuiApplication.
namespace TranscriptPdf {

inline constexpr double pageWidth = 612;
inline constexpr double pageHeight = 792;
inline constexpr double margin = 72;

// Throws ExportError::pdfRenderingFailed when the document cannot be produced.
std::string render(std::string_view title, std::string_view body);

} // namespace TranscriptPdf

} // namespace tessary
