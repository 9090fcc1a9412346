#pragma once

#include "App/GeneralPasteboard.h"

#include <optional>
#include <string>

namespace tessary {

// A clipboard for tests: keeps the last text put on it and counts the writes. A refusing clipboard counts
// the attempt, keeps nothing and answers false.
class FakeGeneralPasteboard final : public GeneralPasteboard {
public:
    bool setPlainText(const std::string& text) override
    {
        ++writeCount_;
        if (refusing_) {
            return false;
        }
        text_ = text;
        return true;
    }

    void setRefusing(bool refusing) { refusing_ = refusing; }

    const std::optional<std::string>& text() const { return text_; }
    int writeCount() const { return writeCount_; }

private:
    std::optional<std::string> text_;
    int writeCount_ = 0;
    bool refusing_ = false;
};

} // namespace tessary
