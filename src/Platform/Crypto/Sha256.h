#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace tessary::platform {

// SHA-256, over one buffer or fed in pieces (for files too large to hold at once).
class Sha256 {
public:
    using Digest = std::array<std::uint8_t, 32>;

    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void update(std::string_view data);
    // The digest of everything fed so far; the hash cannot be fed afterwards.
    Digest finish();

    static Digest digest(std::string_view data);
    // Lower-case hexadecimal.
    static std::string hex(const Digest& digest);

private:
    struct ContextDeleter {
        void operator()(evp_md_ctx_st* context) const;
    };
    std::unique_ptr<evp_md_ctx_st, ContextDeleter> context_;
};

} // namespace tessary::platform
