#include "Platform/Crypto/Sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace tessary::platform {
namespace {

TEST(Sha256, MatchesPublishedDigests)
{
    struct Case {
        std::string input;
        const char* digest;
    };
    const Case cases[] = {
        { "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855" },
        { "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" },
        { std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Sha256::hex(Sha256::digest(c.input)), c.digest) << c.input.substr(0, 8);
    }
}

TEST(Sha256, PiecesGiveTheDigestOfTheWhole)
{
    std::string whole = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    Sha256 hash;
    for (std::size_t i = 0; i < whole.size(); i += 7) {
        hash.update(std::string_view(whole).substr(i, 7));
    }
    EXPECT_EQ(hash.finish(), Sha256::digest(whole));
}

} // namespace
} // namespace tessary::platform
