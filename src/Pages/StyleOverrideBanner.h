#pragma once

#include "App/WritingStyle.h"
#include "Pages/StyleBanner.h"

namespace tessary {

// Shown while a style chosen from the tray menu wins over every other style; its button clears it.
class StyleOverrideBanner : public StyleBanner {
    Q_OBJECT

public:
    StyleOverrideBanner(
        FrameTicker& ticker, WritingStyle style, std::function<void()> reset, QWidget* parent = nullptr);

    void setStyle(WritingStyle style);
    // The title naming the overriding style; the By app page says the same.
    static QString title(WritingStyle style);
};

} // namespace tessary
