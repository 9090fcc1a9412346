#include "Platform/Crypto/AesGcm.h"

#include "Platform/Crypto/CryptoError.h"
#include "Platform/Crypto/SecureRandom.h"

#include <climits>
#include <memory>
#include <openssl/evp.h>

namespace tessary::platform::AesGcm {

namespace {

using Context = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

Context newContext()
{
    Context context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context) {
        throw CryptoError(CryptoError::Case::failed, "cannot create a cipher context");
    }
    return context;
}

void check(int result, const char* step)
{
    if (result != 1) {
        throw CryptoError(CryptoError::Case::failed, std::string("AES-GCM ") + step + " failed");
    }
}

int checkedLength(std::size_t length)
{
    if (length > std::size_t(INT_MAX)) {
        throw CryptoError(CryptoError::Case::wrongSize, "the data is too large for one AES-GCM box");
    }
    return int(length);
}

unsigned char* bytes(std::string& text, std::size_t offset = 0)
{
    return reinterpret_cast<unsigned char*>(text.data() + offset);
}

const unsigned char* bytes(std::string_view text, std::size_t offset = 0)
{
    return reinterpret_cast<const unsigned char*>(text.data() + offset);
}

} // namespace

std::string seal(const SymmetricKey& key, std::string_view plain, std::string_view prefix)
{
    int plainLength = checkedLength(plain.size());
    auto nonce = SecureRandom::bytes(nonceSize);
    if (!nonce) {
        throw CryptoError(CryptoError::Case::failed, "no random bytes for the nonce");
    }
    std::string sealed;
    sealed.reserve(prefix.size() + overhead + plain.size());
    sealed.append(prefix).append(*nonce);
    std::size_t start = sealed.size();
    sealed.resize(start + plain.size() + tagSize);

    auto context = newContext();
    check(EVP_EncryptInit_ex(
              context.get(), EVP_aes_256_gcm(), nullptr, key.data(), bytes(sealed, prefix.size())),
        "setup");
    int written = 0;
    check(EVP_EncryptUpdate(context.get(), bytes(sealed, start), &written, bytes(plain), plainLength),
        "encryption");
    int finalWritten = 0;
    check(EVP_EncryptFinal_ex(context.get(), bytes(sealed, start + std::size_t(written)), &finalWritten),
        "encryption");
    check(EVP_CIPHER_CTX_ctrl(
              context.get(), EVP_CTRL_GCM_GET_TAG, int(tagSize), bytes(sealed, start + plain.size())),
        "tag");
    return sealed;
}

std::string open(const SymmetricKey& key, std::string_view box)
{
    if (box.size() < overhead) {
        throw CryptoError(CryptoError::Case::wrongSize,
            "the sealed box has " + std::to_string(box.size()) + " bytes, fewer than nonce and tag");
    }
    std::size_t cipherLength = box.size() - overhead;
    std::string plain(cipherLength, '\0');
    std::string tag(box.substr(nonceSize + cipherLength));

    auto context = newContext();
    check(EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), bytes(box)), "setup");
    int written = 0;
    check(EVP_DecryptUpdate(
              context.get(), bytes(plain), &written, bytes(box, nonceSize), checkedLength(cipherLength)),
        "decryption");
    check(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, int(tagSize), bytes(tag)), "tag");
    int finalWritten = 0;
    if (EVP_DecryptFinal_ex(context.get(), bytes(plain, std::size_t(written)), &finalWritten) != 1) {
        throw CryptoError(CryptoError::Case::authenticationFailed, "the sealed box failed authentication");
    }
    return plain;
}

} // namespace tessary::platform::AesGcm
