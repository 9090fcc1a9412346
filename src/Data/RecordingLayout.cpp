#include "Data/RecordingLayout.h"

#include "Foundation/PrivateFolder.h"

#include <system_error>

namespace tessary {

const std::filesystem::path& RecordingLayout::ensure(const std::filesystem::path& folder)
{
    std::error_code error;
    if (!std::filesystem::exists(folder, error) && !error) {
        PrivateFolder::create(folder, error);
    }
    return folder;
}

} // namespace tessary
