#include "Pages/StyleOverrideBanner.h"

#include <string_view>

namespace tessary {

StyleOverrideBanner::StyleOverrideBanner(
    FrameTicker& ticker, WritingStyle style, std::function<void()> reset, QWidget* parent)
    : StyleBanner(ticker, title(style), QStringLiteral("Every app uses this style until you reset it."),
        QStringLiteral("Reset"), std::move(reset), parent)
{
}

void StyleOverrideBanner::setStyle(WritingStyle style)
{
    setTitle(title(style));
}

QString StyleOverrideBanner::title(WritingStyle style)
{
    std::string_view name = rawValue(style);
    return QStringLiteral("Style overridden from the tray menu: ")
        + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

} // namespace tessary
