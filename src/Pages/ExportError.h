#pragma once

#include <stdexcept>
#include <string>

namespace tessary {

// Why a transcript export could not produce its file; message() is the sentence shown to the user. Failed
// writes raise the file system's std::system_error instead.
class ExportError : public std::runtime_error {
public:
    enum class Case { pdfRenderingFailed, packageWritingFailed };

    static ExportError pdfRenderingFailed();
    // The DOCX container could not be built: the ZIP library failed, or the content exceeds what a ZIP
    // without 64-bit extensions can hold. The detail is for the log.
    static ExportError packageWritingFailed(const std::string& detail);

    Case errorCase() const { return case_; }
    const std::string& detail() const { return detail_; }
    std::string message() const { return what(); }

private:
    ExportError(Case errorCase, std::string detail, const std::string& message);

    Case case_;
    std::string detail_;
};

} // namespace tessary
