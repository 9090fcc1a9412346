#include "Platform/Crypto/Sha256.h"

#include "Platform/Crypto/CryptoError.h"

#include <fmt/format.h>

#include <openssl/evp.h>

namespace tessary::platform {

void Sha256::ContextDeleter::operator()(evp_md_ctx_st* context) const
{
    EVP_MD_CTX_free(context);
}

Sha256::Sha256()
    : context_(EVP_MD_CTX_new())
{
    if (!context_ || EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) != 1) {
        throw CryptoError(CryptoError::Case::failed, "cannot start a SHA-256 digest");
    }
}

Sha256::~Sha256() = default;

void Sha256::update(std::string_view data)
{
    if (EVP_DigestUpdate(context_.get(), data.data(), data.size()) != 1) {
        throw CryptoError(CryptoError::Case::failed, "SHA-256 update failed");
    }
}

Sha256::Digest Sha256::finish()
{
    Digest digest {};
    if (EVP_DigestFinal_ex(context_.get(), digest.data(), nullptr) != 1) {
        throw CryptoError(CryptoError::Case::failed, "SHA-256 finish failed");
    }
    return digest;
}

Sha256::Digest Sha256::digest(std::string_view data)
{
    Sha256 hash;
    hash.update(data);
    return hash.finish();
}

std::string Sha256::hex(const Digest& digest)
{
    return fmt::format("{:02x}", fmt::join(digest, ""));
}

} // namespace tessary::platform
