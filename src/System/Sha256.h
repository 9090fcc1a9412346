#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace tessary {

// A SHA-256 digest computed in pieces, given as lower-case hexadecimal.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void add(std::string_view bytes);
    std::string finishHex();

    static std::string hex(std::string_view bytes);

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

} // namespace tessary
