#pragma once

#include "App/GeneralPasteboard.h"
#include "Foundation/Logger.h"

namespace tessary {

// The CLIPBOARD selection of the desktop session, through the Qt application's clipboard. A write took
// when the process owns the selection afterwards.
class QtGeneralPasteboard final : public GeneralPasteboard {
public:
    bool setPlainText(const std::string& text) override;

private:
    Logger log_ { "wordmere", "delivery" };
};

} // namespace tessary
