#include "Foundation/PrivateFolder.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace tessary::PrivateFolder {

bool create(const std::filesystem::path& folder, std::error_code& error)
{
    error.clear();
    if (folder.empty()) {
        return true;
    }
    if (std::filesystem::is_directory(folder, error)) {
        return true;
    }
    error.clear();
    auto parent = folder.parent_path();
    if (parent != folder && !create(parent, error)) {
        return false;
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = std::error_code(errno, std::generic_category());
        return false;
    }
    if (!std::filesystem::is_directory(folder, error)) {
        if (!error) {
            error = std::make_error_code(std::errc::not_a_directory);
        }
        return false;
    }
    return true;
}

bool createOwned(const std::filesystem::path& folder, std::error_code& error)
{
    if (!create(folder, error)) {
        return false;
    }
    struct stat status { };
    if (::lstat(folder.c_str(), &status) != 0) {
        error = std::error_code(errno, std::generic_category());
        return false;
    }
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()
        || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        error = std::make_error_code(std::errc::operation_not_permitted);
        return false;
    }
    return true;
}

void create(const std::filesystem::path& folder)
{
    std::error_code error;
    if (!create(folder, error)) {
        throw std::filesystem::filesystem_error("create folder", folder, error);
    }
}

} // namespace tessary::PrivateFolder
