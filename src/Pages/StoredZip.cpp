#include "Pages/StoredZip.h"

#include "Pages/ExportError.h"

#include <cstdint>
#include <memory>
#include <zip.h>

namespace tessary::StoredZip {

namespace {

constexpr std::uint64_t maximumSize = 0xFFFFFFFF; // larger sizes and offsets need the 64-bit form
constexpr std::size_t maximumName = 0xFFFF;
constexpr std::size_t maximumEntries = 0xFFFF; // 0xFFFF itself marks the 64-bit form
constexpr std::uint64_t localHeaderSize = 30;
constexpr std::uint64_t centralHeaderSize = 46;
constexpr std::uint64_t endRecordSize = 22;

[[noreturn]] void fail(const std::string& detail)
{
    throw ExportError::packageWritingFailed(detail);
}

// For errors libzip owns (those of an archive or a source).
[[noreturn]] void fail(const std::string& what, zip_error_t* error)
{
    fail(what + ": " + zip_error_strerror(error));
}

// For an error of our own, which must be released before the throw.
[[noreturn]] void failOwned(const std::string& what, zip_error_t& error)
{
    std::string detail = what + ": " + zip_error_strerror(&error);
    zip_error_fini(&error);
    fail(detail);
}

void checkLimits(const std::vector<Entry>& entries)
{
    if (entries.empty() || entries.size() >= maximumEntries) {
        fail("unsupported number of entries: " + std::to_string(entries.size()));
    }
    std::uint64_t total = endRecordSize;
    for (const auto& entry : entries) {
        if (entry.name.size() > maximumName || entry.data.size() >= maximumSize) {
            fail("entry too large for a ZIP without 64-bit extensions: " + entry.name.substr(0, 80));
        }
        total += localHeaderSize + centralHeaderSize + 2 * entry.name.size() + entry.data.size();
    }
    if (total >= maximumSize) {
        fail("archive too large for a ZIP without 64-bit extensions");
    }
}

struct SourceRelease {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using Source = std::unique_ptr<zip_source_t, SourceRelease>;

struct ArchiveDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveDiscard>;

void add(zip_t* archive, const Entry& entry)
{
    auto* data = zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
    if (data == nullptr) {
        fail("entry source", zip_get_error(archive));
    }
    auto index = zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(data);
        fail("add " + entry.name, zip_get_error(archive));
    }
    auto file = zip_uint64_t(index);
    if (zip_set_file_compression(archive, file, ZIP_CM_STORE, 0) < 0
        || zip_file_set_dostime(archive, file, dosTime, dosDate, 0) < 0) {
        fail("entry settings of " + entry.name, zip_get_error(archive));
    }
}

// Writes the entries into the buffer source; the source stays alive through the archive's close.
void write(zip_source_t* buffer, const std::vector<Entry>& entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_keep(buffer);
    Archive archive(zip_open_from_source(buffer, ZIP_TRUNCATE, &error));
    if (!archive) {
        zip_source_free(buffer);
        failOwned("open", error);
    }
    zip_error_fini(&error);
    for (const auto& entry : entries) {
        add(archive.get(), entry);
    }
    if (zip_close(archive.get()) < 0) {
        fail("close", zip_get_error(archive.get()));
    }
    archive.release();
}

std::string read(zip_source_t* buffer)
{
    zip_stat_t stat;
    if (zip_source_stat(buffer, &stat) < 0 || (stat.valid & ZIP_STAT_SIZE) == 0
        || zip_source_open(buffer) < 0) {
        fail("read back", zip_source_error(buffer));
    }
    std::string bytes(stat.size, '\0');
    auto count = zip_source_read(buffer, bytes.data(), bytes.size());
    zip_source_close(buffer);
    if (count < 0 || zip_uint64_t(count) != stat.size || bytes.empty()) {
        fail("read back", zip_source_error(buffer));
    }
    return bytes;
}

} // namespace

std::string archive(const std::vector<Entry>& entries)
{
    checkLimits(entries);
    zip_error_t error;
    zip_error_init(&error);
    Source buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!buffer) {
        failOwned("buffer", error);
    }
    zip_error_fini(&error);
    write(buffer.get(), entries);
    return read(buffer.get());
}

} // namespace tessary::StoredZip
