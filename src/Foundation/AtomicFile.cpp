#include "Foundation/AtomicFile.h"

#include "Foundation/FileDescriptor.h"
#include "Foundation/PrivateFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace tessary::AtomicFile {

namespace {

[[noreturn]] void failFile(const std::string& what, const std::filesystem::path& path)
{
    throw std::system_error(errno, std::generic_category(), what + " " + path.string());
}

void writeAll(int fd, std::string_view data, const std::filesystem::path& path)
{
    while (!data.empty()) {
        auto written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            failFile("write", path);
        }
        data.remove_prefix(std::size_t(written));
    }
}

void syncFolder(const std::filesystem::path& folder)
{
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) {
        ::fsync(fd.get());
    }
}

// A new file of a unique name from the pattern (its last six characters "XXXXXX"): 0600 for the owner, else
// 0666 less the umask, which the kernel applies as it creates the file.
int createTemporary(std::string& pattern, Access access)
{
    if (access == Access::owner) {
        return ::mkostemp(pattern.data(), O_CLOEXEC);
    }
    static constexpr std::string_view letters
        = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (std::size_t index = pattern.size() - 6; index < pattern.size(); ++index) {
            pattern[index] = letters[pick(random)];
        }
        const int fd = ::open(pattern.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

} // namespace

void write(const std::filesystem::path& target, std::string_view data, const BeforeRenameHook& beforeRename,
    Access access)
{
    auto folder = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    std::error_code error;
    if (!PrivateFolder::create(folder, error)) {
        throw std::system_error(error, "create folder " + folder.string());
    }
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    FileDescriptor fd(createTemporary(pattern, access));
    if (fd.get() < 0) {
        failFile("create temporary file for", target);
    }
    std::filesystem::path temporary(pattern);
    try {
        writeAll(fd.get(), data, temporary);
        if ((access == Access::owner && ::fchmod(fd.get(), 0600) != 0) || ::fsync(fd.get()) != 0) {
            failFile("sync", temporary);
        }
        if (::close(fd.release()) != 0) {
            failFile("close", temporary);
        }
        if (beforeRename) {
            beforeRename(temporary);
        }
        if (::rename(temporary.c_str(), target.c_str()) != 0) {
            failFile("rename over", target);
        }
    } catch (...) {
        std::filesystem::remove(temporary, error);
        throw;
    }
    syncFolder(folder);
}

std::optional<std::string> read(const std::filesystem::path& file)
{
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        return std::nullopt;
    }
    // Non-blocking, so that a FIFO in the file's place is refused at once instead of waiting for a writer.
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        failFile("open", file);
    }
    struct stat status { };
    if (::fstat(fd.get(), &status) != 0) {
        failFile("inspect", file);
    }
    if (!S_ISREG(status.st_mode)) {
        throw std::system_error(
            std::make_error_code(std::errc::invalid_argument), "not a regular file: " + file.string());
    }
    std::string contents;
    char block[65536];
    for (;;) {
        auto count = ::read(fd.get(), block, sizeof(block));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            failFile("read", file);
        }
        if (count == 0) {
            return contents;
        }
        contents.append(block, std::size_t(count));
    }
}

} // namespace tessary::AtomicFile
