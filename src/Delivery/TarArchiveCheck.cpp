#include "Delivery/TarArchiveCheck.h"

#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <system_error>

namespace tessary::TarArchiveCheck {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t maximumEntries = 10'000;
constexpr std::uint64_t maximumBytes = 16ull << 30;
constexpr std::uint64_t expansionFactor = 16;
constexpr std::uint64_t expansionAllowance = 1ull << 20;

using ArchiveReader = std::unique_ptr<archive, int (*)(archive*)>;

bool nameStaysInside(std::string_view name)
{
    if (name.empty() || name.front() == '/') {
        return false;
    }
    fs::path path { std::string(name) };
    return std::none_of(path.begin(), path.end(), [](const fs::path& part) { return part == ".."; });
}

std::optional<std::string> refusalOfEntry(archive_entry* entry)
{
    if (archive_entry_hardlink(entry) != nullptr) {
        return "hard links are not allowed";
    }
    switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
    case AE_IFDIR:
        break;
    case AE_IFLNK:
        return "symbolic links are not allowed";
    default:
        return "only regular files and folders are allowed";
    }
    if (archive_entry_sparse_count(entry) > 0) {
        return "sparse files are not allowed";
    }
    if (archive_entry_size(entry) < 0) {
        return "the entry has no size";
    }
    return std::nullopt;
}

ArchiveReader openArchive(const fs::path& file)
{
    ArchiveReader reader(archive_read_new(), archive_read_free);
    if (!reader) {
        throw UnreadableArchive("no archive reader");
    }
    archive_read_support_filter_gzip(reader.get());
    archive_read_support_format_tar(reader.get());
    archive_read_support_format_gnutar(reader.get());
    if (archive_read_open_filename(reader.get(), file.c_str(), 65536) != ARCHIVE_OK) {
        throw UnreadableArchive(archive_error_string(reader.get()) ? archive_error_string(reader.get()) : "");
    }
    return reader;
}

void normaliseOne(const fs::path& path, bool folder)
{
    struct stat status { };
    if (::lstat(path.c_str(), &status) != 0 || S_ISLNK(status.st_mode)) {
        return;
    }
    mode_t mode = status.st_mode & 0777;
    mode = folder ? mode_t(0755) : mode_t((mode | 0600) & 0755);
    ::chmod(path.c_str(), mode);
}

} // namespace

Limits limitsFor(std::uint64_t archiveBytes)
{
    auto bytes = archiveBytes > (maximumBytes - expansionAllowance) / expansionFactor
        ? maximumBytes
        : archiveBytes * expansionFactor + expansionAllowance;
    return { maximumEntries, bytes };
}

std::optional<Refusal> firstRefusal(const fs::path& file, const Limits& limits)
{
    auto reader = openArchive(file);
    std::size_t entries = 0;
    std::uint64_t bytes = 0;
    archive_entry* entry = nullptr;
    for (;;) {
        int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF) {
            return std::nullopt;
        }
        if (status != ARCHIVE_OK) {
            const char* text = archive_error_string(reader.get());
            throw UnreadableArchive(text ? text : "the archive cannot be read");
        }
        const char* raw = archive_entry_pathname(entry);
        std::string name = raw ? raw : "";
        if (!nameStaysInside(name)) {
            return Refusal { name, "the name leaves the folder" };
        }
        if (auto reason = refusalOfEntry(entry)) {
            return Refusal { name, *reason };
        }
        bytes += std::uint64_t(archive_entry_size(entry));
        if (++entries > limits.entries) {
            return Refusal { {}, "the archive holds too many entries", true };
        }
        if (bytes > limits.bytes) {
            return Refusal { name, "the archive unpacks to too many bytes", true };
        }
    }
}

std::vector<std::string> extractionArguments(const fs::path& archive, const fs::path& folder)
{
    return { "/usr/bin/tar", "-xzf", archive.string(), "-C", folder.string(), "--no-same-owner",
        "--no-same-permissions" };
}

Process::Options extractionOptions()
{
    Process::Options options { Process::Stream::null, Process::Stream::null, Process::Stream::null };
    options.environment = { { "LC_ALL", "C" } };
    options.unsetEnvironment = { "TAR_OPTIONS" };
    return options;
}

std::optional<std::string> firstEntryNotFileOrFolder(const fs::path& folder)
{
    std::error_code error;
    fs::recursive_directory_iterator entry(folder, fs::directory_options::none, error);
    for (fs::recursive_directory_iterator end; !error && entry != end; entry.increment(error)) {
        auto status = entry->symlink_status(error);
        if (error || !(fs::is_regular_file(status) || fs::is_directory(status))) {
            return entry->path().lexically_relative(folder).string();
        }
    }
    if (error) {
        return std::string();
    }
    return std::nullopt;
}

void normalisePermissions(const fs::path& folder)
{
    normaliseOne(folder, true);
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        auto status = entry->symlink_status(error);
        if (error) {
            error.clear();
            continue;
        }
        if (fs::is_directory(status)) {
            normalisePermissions(entry->path());
        } else {
            normaliseOne(entry->path(), false);
        }
    }
}

} // namespace tessary::TarArchiveCheck
