#include "Platform/Workspace/DesktopEntryIndex.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace tessary::platform {

namespace {

constexpr std::string_view suffix = ".desktop";

std::string lowered(std::string_view text)
{
    std::string result(text);
    std::transform(
        result.begin(), result.end(), result.begin(), [](unsigned char c) { return std::tolower(c); });
    return result;
}

// Undoes the escapes of .desktop string values: \s, \n, \t, \r and \\.
std::string unescaped(std::string_view value)
{
    std::string result;
    for (std::size_t index = 0; index < value.size(); ++index) {
        if (value[index] != '\\' || index + 1 == value.size()) {
            result += value[index];
            continue;
        }
        const char next = value[++index];
        result += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
    }
    return result;
}

std::string trimmedLine(std::string line)
{
    const auto first = line.find_first_not_of(" \t\r");
    const auto last = line.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
}

// The keys of the [Desktop Entry] group.
std::map<std::string, std::string> desktopEntryKeys(const std::filesystem::path& file)
{
    std::map<std::string, std::string> keys;
    std::ifstream input(file);
    bool inGroup = false;
    for (std::string raw; std::getline(input, raw);) {
        const std::string line = trimmedLine(raw);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            inGroup = line == "[Desktop Entry]";
            continue;
        }
        const auto equals = line.find('=');
        if (inGroup && equals != std::string::npos) {
            keys.emplace(
                trimmedLine(line.substr(0, equals)), unescaped(trimmedLine(line.substr(equals + 1))));
        }
    }
    return keys;
}

std::optional<std::string> localisedName(
    const std::map<std::string, std::string>& keys, const std::string& language)
{
    std::vector<std::string> candidates;
    if (!language.empty()) {
        candidates.push_back("Name[" + language + "]");
        const auto territory = language.find('_');
        if (territory != std::string::npos) {
            candidates.push_back("Name[" + language.substr(0, territory) + "]");
        }
    }
    candidates.emplace_back("Name");
    for (const auto& key : candidates) {
        auto found = keys.find(key);
        if (found != keys.end() && !found->second.empty()) {
            return found->second;
        }
    }
    return std::nullopt;
}

std::filesystem::file_time_type stamp(const std::filesystem::path& folder)
{
    std::error_code error;
    auto time = std::filesystem::last_write_time(folder, error);
    return error ? std::filesystem::file_time_type::min() : time;
}

std::string environmentOr(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

} // namespace

DesktopEntryIndex::DesktopEntryIndex(
    std::vector<std::filesystem::path> applicationFolders, std::string language)
    : folders_(std::move(applicationFolders))
    , language_(std::move(language))
{
}

std::vector<std::filesystem::path> DesktopEntryIndex::standardFolders()
{
    std::vector<std::filesystem::path> folders;
    const std::string home = environmentOr("HOME", "");
    folders.push_back(
        std::filesystem::path(environmentOr("XDG_DATA_HOME", home + "/.local/share")) / "applications");
    std::stringstream dataFolders(environmentOr("XDG_DATA_DIRS", "/usr/local/share:/usr/share"));
    for (std::string folder; std::getline(dataFolders, folder, ':');) {
        if (!folder.empty()) {
            folders.push_back(std::filesystem::path(folder) / "applications");
        }
    }
    return folders;
}

std::optional<DesktopEntry> DesktopEntryIndex::entryForWindowClass(
    std::string_view instance, std::string_view windowClass)
{
    refresh();
    for (std::string_view wanted : { windowClass, instance }) {
        for (const auto& [id, entry] : entries_) {
            if (!wanted.empty() && entry.startupWMClass == wanted) {
                return entry;
            }
        }
    }
    for (std::string_view wanted : { windowClass, instance }) {
        for (const auto& [id, entry] : entries_) {
            if (!wanted.empty() && lowered(id) == lowered(wanted)) {
                return entry;
            }
        }
    }
    return std::nullopt;
}

void DesktopEntryIndex::refresh()
{
    std::vector<std::filesystem::file_time_type> stamps;
    for (const auto& folder : folders_) {
        stamps.push_back(stamp(folder));
    }
    if (scanned_ && stamps == stamps_) {
        return;
    }
    entries_.clear();
    hidden_.clear();
    for (const auto& folder : folders_) {
        scan(folder);
    }
    stamps_ = std::move(stamps);
    scanned_ = true;
}

void DesktopEntryIndex::scan(const std::filesystem::path& folder)
{
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::filesystem::path& file = it->path();
        if (!it->is_regular_file(error) || file.extension() != suffix) {
            continue;
        }
        std::string id = std::filesystem::relative(file, folder, error).string();
        id.resize(id.size() - suffix.size());
        std::replace(id.begin(), id.end(), '/', '-');
        if (entries_.contains(id) || hidden_.contains(id)) {
            continue;
        }
        auto keys = desktopEntryKeys(file);
        if (keys["Hidden"] == "true") {
            hidden_.insert(std::move(id));
            continue;
        }
        DesktopEntry entry { .id = id, .name = localisedName(keys, language_) };
        if (auto found = keys.find("StartupWMClass"); found != keys.end() && !found->second.empty()) {
            entry.startupWMClass = found->second;
        }
        entries_.emplace(std::move(id), std::move(entry));
    }
}

} // namespace tessary::platform
