#include "Data/RecordingLedger.h"

#include "Data/RecordingLog.h"
#include "Foundation/AtomicFile.h"
#include "Foundation/FileDescriptor.h"
#include "Foundation/Logger.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace tessary {

namespace {

[[noreturn]] void failWithErrno()
{
    throw std::system_error(errno, std::generic_category());
}

// True when the last byte of the open file is a line feed; false when it is not or cannot be read.
bool endsWithLineFeed(int fd, off_t length)
{
    char last = 0;
    return ::pread(fd, &last, 1, length - 1) == 1 && last == '\n';
}

void writeAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        auto written = ::write(fd, data.data(), data.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            failWithErrno();
        }
        data.remove_prefix(std::size_t(written));
    }
}

} // namespace

bool RecordingLedger::append(const DictationRecord& record) const
{
    auto line = record.lineJSON() + "\n";
    std::error_code error;
    if (!std::filesystem::exists(file_, error) && !error) {
        return create(line);
    }
    return appendToExisting(line);
}

bool RecordingLedger::create(const std::string& line) const
{
    try {
        AtomicFile::write(file_, line);
        return true;
    } catch (const std::system_error&) {
        recordingLog().error("ledger: could not create activity.jsonl");
        return false;
    }
}

bool RecordingLedger::appendToExisting(const std::string& line) const
{
    FileDescriptor file(::open(file_.c_str(), O_RDWR | O_CLOEXEC));
    if (file.get() < 0) {
        recordingLog().error("ledger: could not open activity.jsonl for writing");
        return false;
    }
    try {
        auto length = ::lseek(file.get(), 0, SEEK_END);
        if (length < 0) {
            failWithErrno();
        }
        auto bytes = length > 0 && !endsWithLineFeed(file.get(), length) ? "\n" + line : line;
        writeAll(file.get(), bytes);
        return true;
    } catch (const std::system_error& failure) {
        recordingLog().error("ledger: append failed — {}", failure.code().message());
        return false;
    }
}

std::vector<std::string_view> RecordingLedger::lines(std::string_view content)
{
    std::vector<std::string_view> found;
    while (!content.empty()) {
        auto end = std::min(content.find('\n'), content.size());
        if (end > 0) {
            found.push_back(content.substr(0, end));
        }
        content.remove_prefix(std::min(end + 1, content.size()));
    }
    return found;
}

bool RecordingLedger::rewrite(const std::vector<std::string_view>& lines) const
{
    std::error_code error;
    if (lines.empty()) {
        std::filesystem::remove(file_, error);
        return !error;
    }
    std::string content;
    for (auto line : lines) {
        content.append(line);
        content.push_back('\n');
    }
    try {
        AtomicFile::write(file_, content);
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

std::optional<std::string> RecordingLedger::read() const
{
    return AtomicFile::read(file_);
}

} // namespace tessary
