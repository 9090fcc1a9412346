#pragma once

#include "Components/FileChooser.h"
#include "Foundation/SettingsStore.h"
#include "Pages/TranscriptExportFormat.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// Saves one finished transcript to a file the user picks in the save panel, as plain text, Markdown, PDF or
// DOCX, and remembers the folder of the last successful export. Main thread only.
class TranscriptExporter {
public:
    // The settings key of the remembered folder.
    static constexpr std::string_view directoryKey = "TranscriptExportDirectory";
    static constexpr std::string_view panelTitle = "Export transcript";
    static constexpr std::string_view allFilesFilter = "All files (*)";

    TranscriptExporter(SettingsStore& settings, FileChooser& chooser);

    // Runs the save panel and writes the file atomically. True when the file was written, false when the
    // panel was cancelled (nothing is written). Throws ExportError when the content cannot be produced and
    // std::system_error when it cannot be written; the remembered folder then stays as it was.
    bool exportTranscript(std::string_view name, std::string_view body, TranscriptExportFormat format);

    // The save panel's filters: the format's files first ("PDF (*.pdf)"), then every file, so a name with
    // another extension still gets the chosen format.
    static std::vector<std::string> nameFilters(TranscriptExportFormat format);
    // The name without its last extension: "interview.m4a" gives "interview", ".hidden" stays.
    static std::string title(std::string_view name);
    // The file's bytes for the format.
    static std::string content(TranscriptExportFormat format, std::string_view title, std::string_view body);
    // "# ", the title, two line feeds, the body and a line feed; nothing is escaped.
    static std::string markdownData(std::string_view title, std::string_view body);
    // Throws ExportError::pdfRenderingFailed.
    static std::string pdfData(std::string_view title, std::string_view body);
    // Throws ExportError::packageWritingFailed only when the ZIP cannot be built.
    static std::string docxData(std::string_view title, std::string_view body);

private:
    // The remembered folder while it is a folder, else the download folder when it exists, else home.
    std::filesystem::path startingDirectory() const;

    SettingsStore& settings_;
    FileChooser& chooser_;
};

} // namespace tessary
