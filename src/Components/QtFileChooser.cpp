#include "Components/QtFileChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QStringList>

namespace tessary {

namespace {

QString qtPath(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

void applyNameFilters(QFileDialog& dialog, const std::vector<std::string>& nameFilters)
{
    QStringList filters;
    for (const auto& filter : nameFilters) {
        filters << QString::fromStdString(filter);
    }
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
    }
}

std::vector<std::filesystem::path> chosenPaths(const QFileDialog& dialog)
{
    std::vector<std::filesystem::path> paths;
    for (const auto& file : dialog.selectedFiles()) {
        paths.emplace_back(file.toStdString());
    }
    return paths;
}

} // namespace

QtFileChooser::QtFileChooser(QWidget* parent)
    : parent_(parent)
{
}

std::optional<std::filesystem::path> QtFileChooser::chooseSaveLocation(const SaveRequest& request)
{
    QFileDialog dialog(parent_, QString::fromStdString(request.title), qtPath(request.startFolder));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Without the read-only option the panel offers to create folders.
    dialog.setOption(QFileDialog::ReadOnly, !request.canCreateFolders);
    applyNameFilters(dialog, request.nameFilters);
    dialog.selectFile(QString::fromStdString(request.suggestedName));
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    auto paths = chosenPaths(dialog);
    if (paths.empty()) {
        return std::nullopt;
    }
    return paths.front();
}

std::vector<std::filesystem::path> QtFileChooser::chooseFilesToOpen(const OpenRequest& request)
{
    QFileDialog dialog(parent_, QString::fromStdString(request.title), qtPath(request.startFolder));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(
        request.allowsMultipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    applyNameFilters(dialog, request.nameFilters);
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    return chosenPaths(dialog);
}

} // namespace tessary
