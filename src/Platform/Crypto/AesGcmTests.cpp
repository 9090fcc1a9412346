#include "Platform/Crypto/AesGcm.h"
#include "Platform/Crypto/CryptoError.h"

#include <gtest/gtest.h>

#include <string>

namespace tessary::platform {
namespace {

std::string fromHex(std::string_view hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(char(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}

SymmetricKey keyOf(char fill)
{
    return *SymmetricKey::fromBytes(std::string(SymmetricKey::size, fill));
}

// Published AES-256-GCM vectors with no associated data, laid out as nonce, ciphertext, tag.
struct KnownBox {
    const char* name;
    const char* key;
    const char* box;
    const char* plain;
};

const KnownBox knownBoxes[] = {
    { "empty plain text", "0000000000000000000000000000000000000000000000000000000000000000",
        "000000000000000000000000"
        "530f8afbc74536b9a963b4f1c4cb738b",
        "" },
    { "four blocks", "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308",
        "cafebabefacedbaddecaf888"
        "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838c5f6"
        "1e"
        "6393ba7a0abcc9f662898015ad"
        "b094dac5d93471bdec1a502270e3cc6c",
        "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b16a"
        "ed"
        "f5aa0de657ba637b391aafd255" },
};

TEST(AesGcm, OpensPublishedVectorsInTheCombinedLayout)
{
    for (const auto& known : knownBoxes) {
        SCOPED_TRACE(known.name);
        auto key = SymmetricKey::fromBytes(fromHex(known.key));
        ASSERT_TRUE(key);
        EXPECT_EQ(AesGcm::open(*key, fromHex(known.box)), fromHex(known.plain));
    }
}

TEST(AesGcm, SealsWithAFreshNonceAndOpensBack)
{
    auto key = keyOf('k');
    std::string plain = "{\"entries\": [1, 2, 3]}";
    auto first = AesGcm::seal(key, plain);
    auto second = AesGcm::seal(key, plain);

    EXPECT_EQ(first.size(), AesGcm::nonceSize + plain.size() + AesGcm::tagSize);
    EXPECT_NE(first.substr(0, AesGcm::nonceSize), second.substr(0, AesGcm::nonceSize));
    EXPECT_EQ(AesGcm::open(key, first), plain);
    EXPECT_EQ(AesGcm::open(key, second), plain);
    EXPECT_EQ(AesGcm::open(key, AesGcm::seal(key, "")), "");
}

TEST(AesGcm, BoxFollowsThePrefix)
{
    auto key = keyOf('k');
    auto sealed = AesGcm::seal(key, "document", "HEADER");
    ASSERT_TRUE(sealed.starts_with("HEADER"));
    EXPECT_EQ(sealed.size(), 6 + AesGcm::overhead + 8);
    EXPECT_EQ(AesGcm::open(key, std::string_view(sealed).substr(6)), "document");
}

TEST(AesGcm, EveryFlippedByteFailsAuthentication)
{
    auto key = keyOf('k');
    auto box = AesGcm::seal(key, "a short document");
    for (std::size_t i = 0; i < box.size(); ++i) {
        auto damaged = box;
        damaged[i] = char(damaged[i] ^ 0x01);
        try {
            AesGcm::open(key, damaged);
            ADD_FAILURE() << "byte " << i << " was flipped and the box still opened";
        } catch (const CryptoError& error) {
            EXPECT_EQ(error.kind(), CryptoError::Case::authenticationFailed) << "byte " << i;
        }
    }
}

TEST(AesGcm, AnotherKeyFailsAuthentication)
{
    auto box = AesGcm::seal(keyOf('a'), "secret");
    try {
        AesGcm::open(keyOf('b'), box);
        FAIL() << "opened under another key";
    } catch (const CryptoError& error) {
        EXPECT_EQ(error.kind(), CryptoError::Case::authenticationFailed);
    }
}

TEST(AesGcm, BoxShorterThanNonceAndTagIsTheWrongSize)
{
    auto key = keyOf('k');
    auto box = AesGcm::seal(key, "");
    ASSERT_EQ(box.size(), AesGcm::overhead);
    try {
        AesGcm::open(key, box.substr(0, AesGcm::overhead - 1));
        FAIL() << "a 27-byte box opened";
    } catch (const CryptoError& error) {
        EXPECT_EQ(error.kind(), CryptoError::Case::wrongSize);
    }
}

TEST(SymmetricKey, TakesExactlyThirtyTwoBytes)
{
    EXPECT_FALSE(SymmetricKey::fromBytes(std::string(31, 'x')));
    EXPECT_FALSE(SymmetricKey::fromBytes(std::string(33, 'x')));
    auto key = SymmetricKey::fromBytes(std::string(32, 'x'));
    ASSERT_TRUE(key);
    EXPECT_EQ(key->bytes(), std::string(32, 'x'));
}

} // namespace
} // namespace tessary::platform
