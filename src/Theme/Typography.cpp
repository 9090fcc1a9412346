#include "Theme/Typography.h"

#include <QFontDatabase>

namespace tessary {

void Typography::pinLogicalDpi()
{
    qputenv("QT_FONT_DPI", "96");
}

bool Typography::registerBundledFonts()
{
    bool all = true;
    for (const char* weight : { "400", "700", "800" }) {
        QString file = QStringLiteral(":/fonts/BricolageGrotesque-%1.ttf").arg(QLatin1String(weight));
        all = QFontDatabase::addApplicationFont(file) >= 0 && all;
    }
    return all;
}

QString Typography::familyName(Family family)
{
    return family == Family::inter ? QStringLiteral("Inter") : QStringLiteral("Bricolage Grotesque");
}

QFont Typography::font(Family family, double px, int weight, double tracking)
{
    QFont font(familyName(family));
    font.setPointSizeF(px * 0.75);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace tessary
