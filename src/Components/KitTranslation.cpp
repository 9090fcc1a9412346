#include "Components/KitTranslation.h"

#include "App/AppState.h"
#include "App/L10n.h"

namespace tessary {

QString KitTranslation::of(const QString& label, const AppState& state)
{
    return QString::fromStdString(L10n::t(label.toStdString(), state.appLanguage()));
}

} // namespace tessary
