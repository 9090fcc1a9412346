#include "Platform/Crypto/SymmetricKey.h"

#include <algorithm>
#include <openssl/crypto.h>

namespace tessary::platform {

SymmetricKey::SymmetricKey(const std::array<std::uint8_t, size>& bytes)
    : bytes_(bytes)
{
}

SymmetricKey::~SymmetricKey()
{
    OPENSSL_cleanse(bytes_.data(), bytes_.size());
}

std::optional<SymmetricKey> SymmetricKey::fromBytes(std::string_view bytes)
{
    if (bytes.size() != size) {
        return std::nullopt;
    }
    std::array<std::uint8_t, size> raw;
    std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char*>(raw.data()));
    SymmetricKey key(raw);
    OPENSSL_cleanse(raw.data(), raw.size());
    return key;
}

} // namespace tessary::platform
