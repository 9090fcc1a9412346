#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace tessary::inference {

// Turns generated tokens into text as they come, in pieces of complete UTF-8: a token that ends inside a
// character (byte-level vocabularies split characters over tokens) is held back until the character is
// complete. The decode function turns ids into text and marks bytes that are not (yet) UTF-8 with U+FFFD.
class StreamingDetokenizer {
public:
    using Decode = std::function<std::string(std::span<const std::int32_t>)>;

    explicit StreamingDetokenizer(Decode decode);

    // The text that `token` completes; empty while a character is still open.
    std::string append(std::int32_t token);
    // The text of the tokens still held back, whatever it is.
    std::string finish();

private:
    Decode m_decode;
    std::vector<std::int32_t> m_pending;
};

} // namespace tessary::inference
