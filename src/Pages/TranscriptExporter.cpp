#include "Pages/TranscriptExporter.h"

#include "App/RawValueEnum.h"
#include "Foundation/AtomicFile.h"
#include "Foundation/Paths.h"
#include "Pages/DocxPackage.h"
#include "Pages/TranscriptPdf.h"

#include <QStandardPaths>

#include <string>
#include <system_error>
#include <vector>

namespace tessary {

namespace {

bool isFolder(const std::filesystem::path& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

std::filesystem::path downloadFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation).toStdString();
}

} // namespace

TranscriptExporter::TranscriptExporter(SettingsStore& settings, FileChooser& chooser)
    : settings_(settings)
    , chooser_(chooser)
{
}

bool TranscriptExporter::exportTranscript(
    std::string_view name, std::string_view body, TranscriptExportFormat format)
{
    auto documentTitle = title(name);
    FileChooser::SaveRequest request {
        .title = std::string(panelTitle),
        .suggestedName = documentTitle + "." + std::string(fileExtension(format)),
        .startFolder = startingDirectory(),
        .canCreateFolders = true,
        .nameFilters = nameFilters(format),
    };
    auto target = chooser_.chooseSaveLocation(request);
    if (!target || target->empty()) {
        return false;
    }
    auto chosen = std::filesystem::absolute(*target);
    // A document the user shares: readable as the umask says, like any editor's file.
    AtomicFile::write(chosen, content(format, documentTitle, body), {}, AtomicFile::Access::umask);
    settings_.set(directoryKey, chosen.parent_path().string());
    return true;
}

std::vector<std::string> TranscriptExporter::nameFilters(TranscriptExportFormat format)
{
    const std::string extension(fileExtension(format));
    return { std::string(rawValue(format)) + " (*." + extension + ")", std::string(allFilesFilter) };
}

std::string TranscriptExporter::title(std::string_view name)
{
    auto fileStart = name.rfind('/');
    fileStart = fileStart == std::string_view::npos ? 0 : fileStart + 1;
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot <= fileStart) {
        return std::string(name);
    }
    return std::string(name.substr(0, dot));
}

std::string TranscriptExporter::content(
    TranscriptExportFormat format, std::string_view title, std::string_view body)
{
    switch (format) {
    case TranscriptExportFormat::text:
        return std::string(body);
    case TranscriptExportFormat::markdown:
        return markdownData(title, body);
    case TranscriptExportFormat::pdf:
        return pdfData(title, body);
    case TranscriptExportFormat::docx:
        return docxData(title, body);
    }
    return {};
}

std::string TranscriptExporter::markdownData(std::string_view title, std::string_view body)
{
    std::string result;
    result.reserve(title.size() + body.size() + 5);
    result.append("# ").append(title).append("\n\n").append(body).append("\n");
    return result;
}

std::string TranscriptExporter::pdfData(std::string_view title, std::string_view body)
{
    return TranscriptPdf::render(title, body);
}

std::string TranscriptExporter::docxData(std::string_view title, std::string_view body)
{
    return DocxPackage::package(title, body);
}

std::filesystem::path TranscriptExporter::startingDirectory() const
{
    if (auto remembered = settings_.string(directoryKey); remembered && isFolder(*remembered)) {
        return *remembered;
    }
    if (auto downloads = downloadFolder(); isFolder(downloads)) {
        return downloads;
    }
    return Paths::home();
}

} // namespace tessary
