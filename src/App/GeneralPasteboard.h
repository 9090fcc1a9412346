#pragma once

#include <string>

namespace tessary {

// The desktop's clipboard as the copy command uses it.
class GeneralPasteboard {
public:
    virtual ~GeneralPasteboard() = default;

    // Clears the clipboard and puts the text on it as plain text; true when the clipboard took it.
    virtual bool setPlainText(const std::string& text) = 0;
};

} // namespace tessary
