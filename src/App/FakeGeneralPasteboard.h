#pragma once

#include "App/GeneralPasteboard.h"

#include <optional>
#include <string>

namespace tessary {

// A clipboard for tests: keeps the last text put on it and counts the writes.
class FakeGeneralPasteboard final : public GeneralPasteboard {
public:
    void setPlainText(const std::string& text) override
    {
        text_ = text;
        ++writeCount_;
    }

    const std::optional<std::string>& text() const { return text_; }
    int writeCount() const { return writeCount_; }

private:
    std::optional<std::string> text_;
    int writeCount_ = 0;
};

} // namespace tessary
