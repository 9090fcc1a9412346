#pragma once

#include <stdexcept>
#include <string>

namespace tessary::platform {

// A failure of a cryptographic operation.
class CryptoError : public std::runtime_error {
public:
    enum class Case {
        wrongSize, // a key or sealed box of the wrong length
        authenticationFailed, // the tag does not match: another key, or the box was altered
        failed, // the crypto library reported an error
    };

    CryptoError(Case kind, const std::string& description);

    Case kind() const { return kind_; }

private:
    Case kind_;
};

} // namespace tessary::platform
