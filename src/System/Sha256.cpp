#include "System/Sha256.h"

#include <fmt/format.h>

#include <openssl/evp.h>
#include <stdexcept>

namespace tessary {

struct Sha256::Context {
    EVP_MD_CTX* digest = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(digest); }
};

Sha256::Sha256()
    : context_(std::make_unique<Context>())
{
    if (context_->digest == nullptr || EVP_DigestInit_ex(context_->digest, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 is not available");
    }
}

Sha256::~Sha256() = default;

void Sha256::add(std::string_view bytes)
{
    EVP_DigestUpdate(context_->digest, bytes.data(), bytes.size());
}

std::string Sha256::finishHex()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context_->digest, digest, &length);
    std::string hex;
    for (unsigned int index = 0; index < length; ++index) {
        hex += fmt::format("{:02x}", digest[index]);
    }
    return hex;
}

std::string Sha256::hex(std::string_view bytes)
{
    Sha256 digest;
    digest.add(bytes);
    return digest.finishHex();
}

} // namespace tessary
