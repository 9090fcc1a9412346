#include "Platform/Crypto/SecureRandom.h"

#include <climits>
#include <openssl/rand.h>

namespace tessary::platform::SecureRandom {

std::optional<std::string> bytes(std::size_t count)
{
    if (count > std::size_t(INT_MAX)) {
        return std::nullopt;
    }
    std::string buffer(count, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(buffer.data()), int(count)) != 1) {
        return std::nullopt;
    }
    return buffer;
}

} // namespace tessary::platform::SecureRandom
