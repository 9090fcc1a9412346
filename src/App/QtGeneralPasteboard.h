#pragma once

#include "App/GeneralPasteboard.h"
#include "Foundation/Logger.h"

namespace tessary {

// The CLIPBOARD selection of the desktop session, through the Qt application's clipboard.
class QtGeneralPasteboard final : public GeneralPasteboard {
public:
    void setPlainText(const std::string& text) override;

private:
    Logger log_ { "wordmere", "delivery" };
};

} // namespace tessary
