#include "Inference/MappedFile.h"

#include "Inference/FileDescriptor.h"
#include "Inference/ModelFileError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tessary::inference {

namespace {

[[noreturn]] void fail(const std::filesystem::path& path, const char* step)
{
    throw ModelFileError(
        "file", std::string("'") + path.string() + "' " + step + ": " + std::strerror(errno));
}

} // namespace

MappedFile::MappedFile(const std::filesystem::path& path)
{
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        fail(path, "cannot be opened");
    struct stat status { };
    if (::fstat(fd.get(), &status) != 0)
        fail(path, "cannot be read");
    if (!S_ISREG(status.st_mode))
        throw ModelFileError("file", "'" + path.string() + "' is not a regular file");
    m_size = std::size_t(status.st_size);
    if (m_size == 0)
        return;
    void* mapping = ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE, fd.get(), 0);
    if (mapping == MAP_FAILED)
        fail(path, "cannot be mapped");
    m_data = static_cast<const std::byte*>(mapping);
}

MappedFile::~MappedFile()
{
    release();
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr))
    , m_size(std::exchange(other.m_size, 0))
{
}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept
{
    if (this != &other) {
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

void MappedFile::release()
{
    if (m_data)
        ::munmap(const_cast<std::byte*>(m_data), m_size);
    m_data = nullptr;
    m_size = 0;
}

} // namespace tessary::inference
