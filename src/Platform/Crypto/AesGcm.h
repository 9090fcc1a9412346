#pragma once

#include "Platform/Crypto/SymmetricKey.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace tessary::platform {

// AES-256-GCM in the combined form: the 12-byte nonce, the ciphertext (as long as the plain text) and the
// 16-byte tag, with no associated data.
namespace AesGcm {

inline constexpr std::size_t nonceSize = 12;
inline constexpr std::size_t tagSize = 16;
inline constexpr std::size_t overhead = nonceSize + tagSize;

// Seals `plain` under a fresh random nonce. The box follows `prefix` in the result, so a header costs no
// further copy of the data. Throws CryptoError.
std::string seal(const SymmetricKey& key, std::string_view plain, std::string_view prefix = {});

// The plain text of a combined box. Throws CryptoError: wrongSize for a box shorter than nonce and tag,
// authenticationFailed when the tag does not match.
std::string open(const SymmetricKey& key, std::string_view box);

} // namespace AesGcm

} // namespace tessary::platform
