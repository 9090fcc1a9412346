#pragma once

#include <QString>

namespace tessary {

class AppState;

// The kit's label translation: the label in the state's interface language, or unchanged.
struct KitTranslation {
    static QString of(const QString& label, const AppState& state);
};

} // namespace tessary
