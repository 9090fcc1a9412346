#pragma once

#include <stdexcept>
#include <string>

namespace tessary {

// A failure to insert text into the target field, with the sentence shown to the user.
class TextInsertionError : public std::runtime_error {
public:
    enum class Case {
        noFocus,
        sensitiveField,
        pasteboardLost,
        accessibilityDenied,
        targetUnavailable,
        insertionUnverified,
        deliveryUncertain,
        // A synthetic key event could not be posted.
        typingFailed,
        // The window that would receive the text asks for a password.
        passwordPrompt,
    };

    explicit TextInsertionError(Case errorCase);

    Case errorCase() const { return case_; }
    std::string message() const { return what(); }

    friend bool operator==(const TextInsertionError& error, Case errorCase)
    {
        return error.case_ == errorCase;
    }

private:
    Case case_;
};

} // namespace tessary
