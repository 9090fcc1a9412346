#pragma once

#include <QColor>

namespace tessary {

// The colour of all secondary text on the setup pages: subtitles, sizes, model descriptions, captions.
struct OnboardingText {
    static QColor secondary() { return QColor(61, 58, 53); }
};

} // namespace tessary
