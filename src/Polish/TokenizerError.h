#pragma once

#include <stdexcept>
#include <string>

namespace tessary {

// A failure of the tokenizer-loader facility or of a tokenizer it built.
class TokenizerError : public std::runtime_error {
public:
    enum class Case { missingChatTemplate, loadFailed };

    static TokenizerError missingChatTemplate();
    // The tokenizer files of a folder could not be read; the detail names the file.
    static TokenizerError loadFailed(const std::string& detail);

    Case errorCase() const { return case_; }
    std::string message() const { return what(); }

private:
    TokenizerError(Case errorCase, const std::string& message);

    Case case_;
};

} // namespace tessary
