#pragma once

#include <string>
#include <vector>

namespace tessary {

// A ZIP archive built in memory by libzip: every entry stored uncompressed, dated 2026-01-01 00:00 in MS-DOS
// form (set as is, never from the clock or the time zone), without comments or 64-bit extensions. The same
// entries always give the same bytes.
namespace StoredZip {

struct Entry {
    std::string name; // UTF-8
    std::string data;
};

// The MS-DOS date and time every entry carries.
inline constexpr unsigned short dosDate = 0x5C21;
inline constexpr unsigned short dosTime = 0;

// The archive of the entries, in their order. Throws ExportError::packageWritingFailed when there is no
// entry, when the entries exceed what a ZIP without 64-bit extensions holds (an entry or the archive of
// 4 GiB or more, a name of 65,536 bytes or more, 65,535 entries or more) or when libzip fails.
std::string archive(const std::vector<Entry>& entries);

} // namespace StoredZip

} // namespace tessary
