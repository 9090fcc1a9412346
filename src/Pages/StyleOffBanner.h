#pragma once

#include "Pages/StyleBanner.h"

namespace tessary {

// Shown while cleanup is off; its button turns cleanup back on.
class StyleOffBanner : public StyleBanner {
    Q_OBJECT

public:
    StyleOffBanner(FrameTicker& ticker, std::function<void()> turnOn, QWidget* parent = nullptr);
};

} // namespace tessary
