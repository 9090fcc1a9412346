#pragma once

#include "Platform/Appearance/Appearance.h"

namespace tessary::platform {

// Appearance settings set by a test.
class FakeAppearance final : public Appearance {
    Q_OBJECT

public:
    using Appearance::Appearance;

    bool reduceMotion() const override { return reduceMotion_; }
    // Changes the setting and signals the change, as the desktop would.
    void setReduceMotion(bool reduceMotion);

private:
    bool reduceMotion_ = false;
};

} // namespace tessary::platform
