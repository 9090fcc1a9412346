#include "Platform/GlobalKeys/EvdevKeyboards.h"

#include <array>
#include <climits>
#include <cstddef>
#include <fcntl.h>
#include <filesystem>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <system_error>
#include <unistd.h>

namespace tessary::platform {
namespace {

constexpr std::size_t bitsPerWord = sizeof(unsigned long) * CHAR_BIT;

bool hasBit(const std::array<unsigned long, KEY_CNT / bitsPerWord + 1>& bits, unsigned bit)
{
    return (bits[bit / bitsPerWord] >> (bit % bitsPerWord)) & 1u;
}

} // namespace

std::vector<int> EvdevKeyboards::openReadable(const std::string& folder)
{
    std::vector<int> keyboards;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().filename().string().rfind("event", 0) != 0)
            continue;
        const int descriptor = ::open(entry.path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0)
            continue;
        if (isKeyboard(descriptor))
            keyboards.push_back(descriptor);
        else
            ::close(descriptor);
    }
    return keyboards;
}

bool EvdevKeyboards::isKeyboard(int descriptor)
{
    std::array<unsigned long, KEY_CNT / bitsPerWord + 1> keys {};
    if (::ioctl(descriptor, EVIOCGBIT(EV_KEY, sizeof(keys)), keys.data()) < 0)
        return false;
    return hasBit(keys, KEY_A) && hasBit(keys, KEY_Z) && hasBit(keys, KEY_SPACE);
}

} // namespace tessary::platform
