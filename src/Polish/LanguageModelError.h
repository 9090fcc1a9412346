#pragma once

#include <stdexcept>
#include <string>

namespace tessary {

// A failure of the language-model runtime.
class LanguageModelError : public std::runtime_error {
public:
    enum class Case { missingChatTemplate, loadFailed };

    // A chat prompt was asked of a tokenizer without a chat template.
    static LanguageModelError missingChatTemplate();
    // The model of a folder could not be loaded; the detail says why.
    static LanguageModelError loadFailed(const std::string& detail);

    Case errorCase() const { return case_; }
    std::string message() const { return what(); }

private:
    LanguageModelError(Case errorCase, const std::string& message);

    Case case_;
};

} // namespace tessary
