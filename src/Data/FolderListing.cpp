#include "Data/FolderListing.h"

#include <QString>

#include <system_error>

namespace tessary::FolderListing {

namespace {

std::string lowerCased(const std::string& text)
{
    return QString::fromStdString(text).toLower().toStdString();
}

std::optional<std::chrono::system_clock::time_point> modificationTime(const std::filesystem::path& path)
{
    std::error_code error;
    auto time = std::filesystem::last_write_time(path, error);
    if (error) {
        return std::nullopt;
    }
    return std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        std::chrono::file_clock::to_sys(time));
}

} // namespace

std::optional<std::vector<Entry>> visibleEntries(const std::filesystem::path& folder)
{
    auto all = names(folder);
    if (!all) {
        return std::nullopt;
    }
    std::vector<Entry> entries;
    for (const auto& name : *all) {
        if (name.starts_with('.')) {
            continue;
        }
        auto path = folder / name;
        auto extension = path.extension().string();
        entries.push_back({ path, lowerCased(extension.empty() ? extension : extension.substr(1)),
            modificationTime(path) });
    }
    return entries;
}

std::optional<std::vector<std::string>> names(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::directory_iterator iterator(folder, error);
    if (error) {
        return std::nullopt;
    }
    std::vector<std::string> found;
    for (; iterator != std::filesystem::directory_iterator(); iterator.increment(error)) {
        found.push_back(iterator->path().filename().string());
    }
    if (error) {
        return std::nullopt;
    }
    return found;
}

} // namespace tessary::FolderListing
